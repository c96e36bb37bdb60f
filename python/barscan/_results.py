# SPDX-License-Identifier: Apache-2.0
"""What a read returns: the barcodes as a list, with the pages that could
not be read beside them."""
from typing import NamedTuple


class PageError(NamedTuple):
    """A page of a file that could not be read (damaged, over max_pixels, or
    a reader failure) while the file's other pages were."""
    page: int  #: page number from 1
    message: str  #: what went wrong, a sentence for a person


class Results(list):
    """The barcodes of a read: a list of Barcode in page order. page_errors
    lists the pages that could not be read (PageError), empty when every page
    was; a read that could read no page raises ReadError instead."""

    __slots__ = ("page_errors",)

    def __init__(self, barcodes=(), page_errors=()):
        super().__init__(barcodes)
        self.page_errors = list(page_errors)

    def __repr__(self):
        if not self.page_errors:
            return "Results(%s)" % list.__repr__(self)
        return "Results(%s, page_errors=%r)" % (list.__repr__(self), self.page_errors)



# Shown and pickled under the package's name, where users find them.
PageError.__module__ = Results.__module__ = "barscan"
