# SPDX-License-Identifier: Apache-2.0
"""What read_barcodes accepts and how each kind reaches the reader: paths and
bytes as files (every page), NumPy arrays and PIL images as pixel rows."""
import io
import os

import numpy as np

from . import _barscan

_FORMAT_OF_CHANNELS = {3: _barscan.PixelFormat.RGB24, 4: _barscan.PixelFormat.RGBA32}


def read_file(path, **options):
    """Every barcode of every page of an image file (a multi-page TIFF, a PDF
    where the build reads PDF), page by page, as Results: a list of Barcode
    whose page_errors name the pages that could not be read. Raises ReadError
    when no page could be read. page=n reads page n only (0, the default:
    every page); scan_rect=(x, y, width, height) in pixels or
    scan_rect_percent=(x, y, width, height) in percent of each page reads
    only inside that rectangle."""
    if not isinstance(path, (str, bytes, os.PathLike)):
        raise TypeError("path must be str or os.PathLike, not %s" % type(path).__name__)
    name = os.fsdecode(path)
    # The system would read the path only up to the NUL: refused, as open() does.
    if "\0" in name:
        raise ValueError("embedded null byte in the path %r" % name)
    return _barscan.read_file(name, **options)


def read_barcodes(image, **options):
    """Every barcode of an image.

    image: a path (str or os.PathLike; every page is read), the bytes of an
    encoded image file, an open binary file object, a NumPy array (uint8
    (height, width) grey, (height, width, 3) RGB or (height, width, 4) RGBA,
    any strides; bool (height, width) with True white) or a PIL image (any
    mode; its dpi is used when it has one).

    Returns Results: a list of Barcode in page order, with page_errors, a list
    of PageError(page, message) for each page of a file that could not be read
    while the others were. Raises ReadError when no page could be read,
    FileNotFoundError, TypeError and ValueError for bad inputs and options.
    """
    if isinstance(image, (str, os.PathLike)):
        return read_file(image, **options)
    if isinstance(image, (bytes, bytearray, memoryview)):
        return _barscan.read_memory(bytes(image), **options)
    if hasattr(image, "read") and callable(image.read):
        return _read_file_object(image, options)
    if isinstance(image, np.ndarray):
        return _read_array(image, 96, options)
    if _is_pil_image(image):
        return _read_pil(image, options)
    raise TypeError("cannot read barcodes from %s: give a path, bytes, a file object, a NumPy array or a PIL image"
                    % type(image).__name__)


def _read_file_object(stream, options):
    if getattr(stream, "closed", False):
        raise ValueError("the file object is closed")
    if isinstance(stream, io.TextIOBase):
        raise TypeError("the file object must be opened in binary mode, not text mode")
    _barscan.check_options(**options)
    # One byte past the limit is enough for read_memory to refuse the data,
    # without holding an endless stream.
    limit = options.get("max_file_bytes", _barscan._DEFAULT_MAX_FILE_BYTES)
    try:
        data = stream.read(limit + 1) if limit > 0 else stream.read()
    except UnicodeDecodeError as e:
        raise TypeError("the file object must be opened in binary mode, not text mode") from e
    if not isinstance(data, bytes):
        raise TypeError("the file object must be opened in binary mode, not text mode")
    return _barscan.read_memory(data, **options)


def read_barcode(image, **options):
    """The first barcode read_barcodes finds in image (page order), or None
    when there is none. Takes the same images and options."""
    results = read_barcodes(image, **options)
    return results[0] if results else None


def _read_array(array, dpi, options):
    if array.dtype == np.bool_:
        if array.ndim != 2:
            raise ValueError("a bool array must have 2 dimensions (height, width), not %d" % array.ndim)
        packed = np.packbits(array, axis=1)
        return _barscan.read_pixels(packed, _barscan.PixelFormat.BITS1_SET_WHITE, array.shape[1], dpi, **options)
    if array.dtype != np.uint8:
        raise TypeError("a pixel array must be uint8 (or bool), not %s" % array.dtype)
    if array.ndim == 3 and array.shape[2] == 1:
        array = array[:, :, 0]
    if array.ndim == 2:
        pixel_format = _barscan.PixelFormat.GREY8
    elif array.ndim == 3 and array.shape[2] in _FORMAT_OF_CHANNELS:
        pixel_format = _FORMAT_OF_CHANNELS[array.shape[2]]
    else:
        raise ValueError("a pixel array must have the shape (height, width), (height, width, 3) or (height, width, 4), not %r"
                         % (array.shape,))
    if array.shape[0] == 0 or array.shape[1] == 0:
        raise ValueError("the image is empty (shape %r)" % (array.shape,))
    # Rows may lie anywhere (padded, reversed); the bytes within a row must
    # follow each other.
    item = array.strides[1:]
    if item != ((1,) if array.ndim == 2 else (array.shape[2], 1)):
        array = np.ascontiguousarray(array)
    return _barscan.read_pixels(array, pixel_format, 0, dpi, **options)


def _is_pil_image(image):
    try:
        from PIL import Image
    except ImportError:
        return False
    return isinstance(image, Image.Image)


def _read_pil(image, options):
    dpi = 96
    if "dpi" in image.info:
        try:
            dpi = max(1, int(round(float(image.info["dpi"][0]))))
        except (TypeError, ValueError, IndexError):
            pass
    mode = image.mode
    if mode == "1":
        array = np.asarray(image, dtype=np.bool_)
    elif mode == "L":
        array = np.asarray(image)
    elif mode.startswith("I;16"):
        # 16-bit grey: the high byte.
        array = (np.asarray(image).astype(np.uint16) >> 8).astype(np.uint8)
    elif mode in ("I", "F"):
        # 32-bit grey: 16-bit samples (PNG and TIFF open so) by their high
        # byte, 8-bit ones as they are.
        values = np.asarray(image)
        if values.size and values.max() > 255:
            values = values / 257.0
        array = np.clip(np.rint(values), 0, 255).astype(np.uint8)
    elif mode in ("RGB", "RGBA"):
        array = np.asarray(image)
    elif mode in ("LA", "PA", "La", "RGBa") or (mode == "P" and "transparency" in image.info):
        array = np.asarray(image.convert("RGBA"))
    else:
        array = np.asarray(image.convert("RGB"))
    return _read_array(array, dpi, options)
