# SPDX-License-Identifier: Apache-2.0
"""What a read returns: the barcodes as a list, with the pages that could
not be read beside them."""
from typing import NamedTuple


class PageError(NamedTuple):
    """A page of a file that could not be read (damaged, over max_pixels, or
    a reader failure) while the file's other pages were; in page_warnings, a
    page read with a remark (a scan rectangle outside it)."""
    page: int  #: page number from 1
    message: str  #: what went wrong, a sentence for a person


class Results(list):
    """The barcodes of a read: a list of Barcode in page order. page_errors
    lists the pages that could not be read (PageError), empty when every page
    was; a read that could read no page raises ReadError instead.
    page_warnings lists the pages read with a remark (PageError): a scan
    rectangle that lies wholly outside the page, so that nothing was read."""

    __slots__ = ("page_errors", "page_warnings")

    def __init__(self, barcodes=(), page_errors=(), page_warnings=()):
        super().__init__(barcodes)
        self.page_errors = list(page_errors)
        self.page_warnings = list(page_warnings)

    def __repr__(self):
        extra = "".join(", %s=%r" % (name, getattr(self, name)) for name in self.__slots__ if getattr(self, name))
        return "Results(%s%s)" % (list.__repr__(self), extra)



# Shown and pickled under the package's name, where users find them.
PageError.__module__ = Results.__module__ = "barscan"
