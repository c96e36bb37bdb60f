# SPDX-License-Identifier: Apache-2.0
"""Reads one-dimensional barcodes (Code 39, Code 128, EAN/UPC, 2 of 5,
Codabar, patch codes) from images: files, encoded bytes, NumPy arrays and
PIL images.

    import barscan
    for barcode in barscan.read_barcodes("scan.png"):
        print(barcode.type, barcode.text, barcode.rect)

The read functions return Results, a list of Barcode with page_errors: one
PageError (page, message) for each page of a file that could not be read
while others were. ReadError is raised only when nothing of the file or
buffer could be read.

Options are keyword arguments (see ``option_names()``); an unknown keyword
raises TypeError, a value out of range ValueError. read_barcode gives the
first barcode or None. Barcodes compare equal when every field is, hash and
pickle.
"""
from ._barscan import (Barcode, Direction, PixelFormat, ReadError, Symbology, __version__, check_options, option_names,
                       read_memory, read_pixels)
from ._image import read_barcode, read_barcodes, read_file
from ._results import PageError, Results

__all__ = ["__version__", "Barcode", "Direction", "PageError", "PixelFormat", "ReadError", "Results", "Symbology", "check_options",
           "option_names", "read_barcode", "read_barcodes", "read_file", "read_memory", "read_pixels"]
