# SPDX-License-Identifier: Apache-2.0
# Types of what a read returns.
from typing import Iterable, List, NamedTuple

from ._barscan import Barcode

class PageError(NamedTuple):
    page: int
    message: str

class Results(List[Barcode]):
    page_errors: List[PageError]
    page_warnings: List[PageError]
    def __init__(self, barcodes: Iterable[Barcode] = ..., page_errors: Iterable[PageError] = ...,
                 page_warnings: Iterable[PageError] = ...) -> None: ...
