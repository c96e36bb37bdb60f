# SPDX-License-Identifier: Apache-2.0
"""A program on barscan's typed interface: mypy --strict accepts it."""
import pickle
from typing import Optional, Set

import barscan


def main() -> None:
    print(barscan.__version__)
    results: barscan.Results = barscan.read_barcodes("samples/ean13.png", try_harder=False, min_length=4,
                                                     symbologies=["ean13", barscan.Symbology.CODE128])
    first: Optional[barscan.Barcode] = barscan.read_barcode("samples/ean13.png", page=1, scan_rect=None)
    if first is not None:
        assert pickle.loads(pickle.dumps(first)) == first
        seen: Set[barscan.Barcode] = set(results)
        print(first.text, first.rect, first in seen)
    for error in barscan.read_file("samples/multipage.tif", directions="rows").page_errors:
        print(error.page, error.message)


main()
