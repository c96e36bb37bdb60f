# SPDX-License-Identifier: Apache-2.0
"""Tests of the barscan Python package: every kind of input, bad inputs and
options, agreement with the barscan command on the samples, and reads from
two threads at once. Run with PYTHONPATH at the built package and
BARSCAN_EXE naming the built command."""
import base64
import csv
import io
import json
import os
import pathlib
import shutil
import subprocess
import sys
import threading

import numpy as np
import pytest
from PIL import Image

import barscan

ROOT = pathlib.Path(__file__).resolve().parents[2]
SAMPLES = ROOT / "samples"
CODE128 = SAMPLES / "code128.png"
sys.path.insert(0, str(ROOT / "scripts"))
import make_samples as samples  # noqa: E402  (zint rendering and the PNG and TIFF writers)
from pdf_cases import PDF_PAGE_ERRORS  # noqa: E402

# barscan's command-line options that match the package's defaults, given
# explicitly so that the comparison holds whatever barscan's own defaults are.
BARSCAN_DEFAULTS = ["--multiple-read", "--check-digit", "--no-upce-expand", "--try-harder"]
BARSCAN_SYMBOLOGIES = ["-s", "code39,code128,code25,ean8,ean13,upca,upce,codabar,code93"]
ENGINE_ONLY = {"try_harder": False}


def texts(results):
    return [(r.type, r.text) for r in results]


def grey_array():
    return np.asarray(Image.open(CODE128).convert("L"))


# ---- every kind of input ------------------------------------------------

def _rgb():
    return np.asarray(Image.open(CODE128).convert("RGB"))


def _rgba_transparent_background():
    rgb = _rgb()
    alpha = np.where(rgb[:, :, 0] < 128, 255, 0).astype(np.uint8)
    return np.dstack([np.zeros_like(rgb), alpha])  # black bars on transparent black


def _padded_rows():
    grey = grey_array()
    wide = np.full((grey.shape[0], grey.shape[1] + 13), 7, np.uint8)
    wide[:, :grey.shape[1]] = grey
    return wide[:, :grey.shape[1]]


def _every_other_column():
    grey = grey_array()
    return np.repeat(grey, 2, axis=1)[:, ::2]  # not contiguous within a row


INPUTS = {
    "str path": lambda: str(CODE128),
    "PathLike": lambda: CODE128,
    "bytes": lambda: CODE128.read_bytes(),
    "bytearray": lambda: bytearray(CODE128.read_bytes()),
    "file object": lambda: open(CODE128, "rb"),
    "grey array": grey_array,
    "grey (h, w, 1)": lambda: grey_array()[:, :, None],
    "RGB array": _rgb,
    "BGR view of RGB": lambda: _rgb()[:, :, ::-1],
    "RGBA array": _rgba_transparent_background,
    "padded rows": _padded_rows,
    "non-contiguous columns": _every_other_column,
    "Fortran order": lambda: np.asfortranarray(grey_array()),
    "bool array": lambda: grey_array() >= 128,
    "PIL 1": lambda: Image.open(CODE128),
    "PIL L": lambda: Image.open(CODE128).convert("L"),
    "PIL RGB": lambda: Image.open(CODE128).convert("RGB"),
    "PIL RGBA": lambda: Image.open(CODE128).convert("RGBA"),
    "PIL LA": lambda: Image.open(CODE128).convert("LA"),
    "PIL P": lambda: Image.open(CODE128).convert("P"),
    "PIL CMYK": lambda: Image.open(CODE128).convert("CMYK"),
    "PIL I;16": lambda: Image.fromarray(grey_array().astype(np.uint16) * 257),
    "PIL I": lambda: Image.open(CODE128).convert("I"),
    "PIL I 16-bit": lambda: Image.fromarray(grey_array().astype(np.int32) * 257, "I"),
    "PIL F": lambda: Image.open(CODE128).convert("F"),
}


@pytest.mark.parametrize("kind", sorted(INPUTS))
def test_every_kind_of_input_reads(kind):
    image = INPUTS[kind]()
    try:
        results = barscan.read_barcodes(image)
    finally:
        if hasattr(image, "close") and not isinstance(image, Image.Image):
            image.close()
    assert texts(results) == [("CODE128", "Barscan-128")]
    r = results[0]
    assert r.symbology == barscan.Symbology.CODE128
    assert r.raw == b"Barscan-128"
    assert r.page == 1 and r.lines >= 0
    assert r.rect == (r.x, r.y, r.width, r.height) == (40, 46, 312, 93)
    assert r.direction == barscan.Direction.LEFT_TO_RIGHT and r.direction_name == "left-to-right"
    assert "Barscan-128" in repr(r) and "CODE128" in repr(r)


def test_a_reversed_array_is_the_picture_upside_down():
    grey = grey_array()
    # Every line read, so that the rectangles span the same rows of the bars.
    upright = barscan.read_barcodes(grey, line_jump=1)
    flipped = barscan.read_barcodes(grey[::-1], line_jump=1)  # negative row stride
    assert texts(flipped) == texts(upright) == [("CODE128", "Barscan-128")]
    u, f = upright[0], flipped[0]
    # The rectangle's height is the span from its first row to its last.
    assert (f.x, f.y, f.width, f.height) == (u.x, grey.shape[0] - 1 - (u.y + u.height), u.width, u.height)
    turned = barscan.read_barcodes(np.ascontiguousarray(grey.T)[:, ::-1])  # turned a quarter clockwise
    assert [r.direction for r in turned] == [barscan.Direction.TOP_TO_BOTTOM]


def test_read_file_gives_every_page_in_order():
    results = barscan.read_file(SAMPLES / "multipage.tif")
    assert [(r.page, r.type, r.text) for r in results] == [(1, "CODE39", "PAGE-ONE"), (3, "CODE128", "Page-3")]
    assert texts(barscan.read_barcodes((SAMPLES / "multipage.tif").read_bytes())) == texts(results)
    assert texts(barscan.read_file(SAMPLES / "multipage.tif", multiple=False)) == [("CODE39", "PAGE-ONE")]


def test_read_file_gives_every_page_of_a_pdf_where_the_build_reads_pdf(tmp_path):
    if shutil.which("img2pdf") is None:
        pytest.skip("img2pdf is not installed")
    pdf = tmp_path / "two.pdf"
    subprocess.run(["img2pdf", str(SAMPLES / "code39.png"), str(CODE128), "-o", str(pdf)], check=True, timeout=60)
    try:
        results = barscan.read_file(pdf, pdf_dpi=150)
    except barscan.ReadError as error:
        if "not supported" in str(error):
            pytest.skip(str(error))
        raise
    assert [(r.page, r.type, r.text) for r in results] == [(1, "CODE39", "BARSCAN-39"), (2, "CODE128", "Barscan-128")]


def test_options_change_the_read():
    upca = SAMPLES / "upca.png"
    assert texts(barscan.read_barcodes(upca)) == [("UPCA", "012345678905")]
    assert texts(barscan.read_barcodes(upca, symbologies={"ean13"})) == [("EAN13", "0012345678905")]
    assert texts(barscan.read_barcodes(upca, symbologies=[barscan.Symbology.EAN13], show_check_digit=False)) == \
        [("EAN13", "001234567890")]
    assert texts(barscan.read_barcodes(SAMPLES / "upce.png", upce_as_ean13=True)) == [("UPCE", "012345000065")]
    assert barscan.read_barcodes(CODE128, symbologies="code39,ean13") == []
    assert barscan.read_barcodes(CODE128, scan_rect=(0, 200, 600, 160)) == []
    assert texts(barscan.read_barcodes(CODE128, scan_rect=(0, 0, 600, 200), directions=["left-to-right"])) == \
        [("CODE128", "Barscan-128")]
    assert set(barscan.option_names()) >= {"symbologies", "try_harder", "scan_rect", "max_pixels", "pdf_dpi"}


def test_addon_keyword_and_property(tmp_path):
    symbol = samples.zint_bitmap(str(tmp_path), "EANX", "9780804816632+51495")
    png = samples.png_bytes(samples.page(samples.PAGE_W, samples.PAGE_H, symbol), 1)
    read = barscan.read_barcodes(png)
    assert [(r.type, r.text, r.raw, r.addon) for r in read] == \
        [("EAN13", "978080481663251495", b"978080481663251495", "51495")]
    assert [(r.text, r.addon) for r in barscan.read_barcodes(png, addon="ignore")] == [("9780804816632", "")]
    assert [r.text for r in barscan.read_barcodes(png, addon="require")] == ["978080481663251495"]
    assert barscan.read_barcodes(SAMPLES / "ean13.png", addon="require") == []
    assert [r.addon for r in barscan.read_barcodes(CODE128, addon="require")] == [""]


def test_msi_check_keyword_and_property(tmp_path):
    # "80523" and its mod-10 check 4, drawn by zint without a check of its own.
    symbol = samples.zint_bitmap(str(tmp_path), "MSI_PLESSEY", "805234", scale=2)
    png = samples.png_bytes(samples.page(samples.PAGE_W, samples.PAGE_H, symbol), 1)
    read = barscan.read_barcodes(png, symbologies="msi")
    assert [(r.text, r.identifier, r.msi_check) for r in read] == [("80523", "]M1", "mod10")]
    assert barscan.read_barcodes(png, symbologies="msi", msi_check="mod11") == []
    assert [r.msi_check for r in barscan.read_barcodes(CODE128)] == [None]


def test_results_name_the_readers_that_found_them():
    both = barscan.read_barcodes(CODE128)[0]
    assert both.readers == ("engine", "grey") and both.engine_lines == both.lines > 0 and both.grey_lines > 0
    engine = barscan.read_barcodes(CODE128, **ENGINE_ONLY)[0]
    assert engine.readers == ("engine",) and engine.engine_lines == engine.lines > 0 and engine.grey_lines == 0
    assert "readers=('engine',)" in repr(engine)


# (zint's data with its backslash escapes, the bytes read)
CONTROL_TEXTS = [
    (r"AB\0CD", b"AB\x00CD"),
    (r"\0\0\0\0", b"\x00\x00\x00\x00"),
    (r"ESC\e\eX", b"ESC\x1b\x1bX"),
    (r"TAB\tTAB", b"TAB\tTAB"),
    (r"DEL\x7f\x7fX", b"DEL\x7f\x7fX"),
    (r"\t\e\0\x7fend\0", b"\t\x1b\x00\x7fend\x00"),
    ("café", b"caf\xe9"),  # ISO 8859-1 in the symbol, UTF-8 in text
]


@pytest.mark.parametrize("data,raw", CONTROL_TEXTS, ids=[c[0] for c in CONTROL_TEXTS])
def test_control_characters_and_nul_are_read_byte_exact(tmp_path, data, raw):
    symbol = samples.zint_bitmap(str(tmp_path), "CODE128", data, escapes=True)
    png = samples.png_bytes(samples.page(samples.PAGE_W, samples.PAGE_H, symbol), 1)
    for image in (png, np.asarray(Image.open(io.BytesIO(png)).convert("L"))):
        results = barscan.read_barcodes(image)
        assert [(r.type, r.raw, r.text) for r in results] == [("CODE128", raw, raw.decode("latin-1"))]


@pytest.mark.parametrize("symbology,data,identifier,gs1", [
    ("GS1_128", "[01]09501101530003[10]AB12", "]C1", "(01)09501101530003(10)AB12"),
    ("CODE128", "0109501101530003", "]C0", ""),
    ("EXCODE39", "ab", "]A4", ""),
    ("EANX", "590123412345", "]E0", "(01)05901234123457"),
    ("DBAR_LTD", "0950110153000", "]e0", "(01)09501101530003"),
], ids=["gs1-128", "code 128", "code 39 full ascii", "ean-13", "databar limited, read by default"])
def test_identifier_and_gs1_form(tmp_path, symbology, data, identifier, gs1):
    symbol = samples.zint_bitmap(str(tmp_path), symbology, data)
    png = samples.png_bytes(samples.page(samples.PAGE_W, samples.PAGE_H, symbol), 1)
    assert [(r.identifier, r.gs1) for r in barscan.read_barcodes(png)] == [(identifier, gs1)]


# ---- pages that cannot be read ------------------------------------------

def numbered_pages(tmp, count, big=()):
    """A TIFF of count pages, page n with the Code 39 symbol PAGE-n; the pages
    numbered in big are twice as wide and high."""
    pages = []
    for n in range(1, count + 1):
        scale = 2 if n in big else 1
        symbol = samples.zint_bitmap(str(tmp), "CODE39", "PAGE-%d" % n)
        pages.append(samples.page(samples.PAGE_W * scale, samples.PAGE_H * scale, symbol))
    return samples.tiff_bytes(pages)


def barscan_json(path, extra=()):
    out = subprocess.run([os.environ["BARSCAN_EXE"], "--format", "json", "--no-progress", *BARSCAN_DEFAULTS,
                          *BARSCAN_SYMBOLOGIES, *extra, str(path)],
                         capture_output=True, text=True, timeout=300, check=False)
    assert out.returncode in (0, 1), out.stderr  # 1: a page could not be read
    return [json.loads(line) for line in out.stdout.splitlines()]


# (case, TIFF of the numbered pages, options, barscan's options, pages read, pages that fail)
PAGE_FAILURES = [
    ("page 2 damaged", lambda tmp: samples.spoil_strips(numbered_pages(tmp, 3), 1), {}, [], [1, 3], [2]),
    ("pages 1 and 4 damaged", lambda tmp: samples.spoil_strips(samples.spoil_strips(numbered_pages(tmp, 4), 0), 3),
     {}, [], [2, 3], [1, 4]),
    ("page 3 over max_pixels", lambda tmp: numbered_pages(tmp, 3, big={3}),
     {"max_pixels": 4 * samples.PAGE_W * samples.PAGE_H - 1}, ["--max-pixels", str(4 * samples.PAGE_W * samples.PAGE_H - 1)],
     [1, 2], [3]),
]


@pytest.mark.parametrize("case,make,options,extra,read,failed", PAGE_FAILURES, ids=[c[0] for c in PAGE_FAILURES])
def test_a_page_that_cannot_be_read_is_a_page_error_and_the_others_read(tmp_path, case, make, options, extra, read,
                                                                        failed):
    tiff = tmp_path / "pages.tif"
    tiff.write_bytes(make(tmp_path))
    command = barscan_json(tiff, extra)
    assert [line["page"] for line in command if "error" in line] == failed
    expected_errors = [barscan.PageError(line["page"], line["error"]) for line in command if "error" in line]
    for image in (tiff, str(tiff), tiff.read_bytes()):
        results = barscan.read_barcodes(image, **options)
        assert isinstance(results, barscan.Results) and isinstance(results, list)
        assert [(r.page, r.text) for r in results] == [(n, "PAGE-%d" % n) for n in read]
        # The same messages as the command's, each a sentence naming what went wrong.
        assert results.page_errors == expected_errors
        assert all(isinstance(e, barscan.PageError) and e.message for e in results.page_errors)
    assert "page_errors=[PageError(page=%d, message=" % failed[0] in repr(results)


def test_a_scan_rectangle_that_misses_the_page_is_a_page_warning():
    for image in (CODE128, grey_array()):
        results = barscan.read_barcodes(image, scan_rect=(5000, 0, 10, 10))
        assert list(results) == [] and results.page_errors == []
        assert [w.page for w in results.page_warnings] == [1]
        assert "outside the page" in results.page_warnings[0].message
        assert "page_warnings=[PageError(page=1" in repr(results)
    assert barscan.read_barcodes(CODE128, scan_rect=(0, 0, 5000, 5000)).page_warnings == []


@pytest.mark.parametrize("name,options,read,errors", PDF_PAGE_ERRORS, ids=[case[0] for case in PDF_PAGE_ERRORS])
def test_a_pdf_page_that_cannot_be_rendered_is_a_page_error(name, options, read, errors):
    results = barscan.read_file(ROOT / "tests" / "data" / name, **options)
    assert [(r.page, r.text) for r in results] == [(page, "Pdf-Fine") for page in read]
    assert [e.page for e in results.page_errors] == [page for page, _ in errors]
    for error, (_, part) in zip(results.page_errors, errors):
        assert part in error.message


def test_a_file_read_whole_has_no_page_errors_and_one_with_no_page_read_raises(tmp_path):
    results = barscan.read_barcodes(SAMPLES / "multipage.tif")
    assert results.page_errors == [] and repr(results).startswith("Results([Barcode(")
    assert barscan.read_barcodes(SAMPLES / "blank.png") == [] and repr(barscan.Results()) == "Results([])"
    assert barscan.read_pixels(grey_array(), barscan.PixelFormat.GREY8).page_errors == []
    every_page = tmp_path / "damaged.tif"
    every_page.write_bytes(samples.spoil_strips(samples.spoil_strips(numbered_pages(tmp_path, 2), 0), 1))
    for image in (every_page, every_page.read_bytes()):
        with pytest.raises(barscan.ReadError) as raised:
            barscan.read_barcodes(image)
        assert str(raised.value).startswith("page 1: ")


# ---- bad inputs and options ---------------------------------------------

def _closed_file():
    f = open(CODE128, "rb")
    f.close()
    return f


BAD_INPUTS = [
    ("1-D array", lambda: np.zeros(100, np.uint8), ValueError, "shape"),
    ("float array", lambda: grey_array().astype(np.float32), TypeError, "uint8"),
    ("empty array", lambda: np.zeros((0, 10), np.uint8), ValueError, "empty"),
    ("five channels", lambda: np.zeros((10, 10, 5), np.uint8), ValueError, "shape"),
    ("3-D bool", lambda: np.zeros((10, 10, 3), np.bool_), ValueError, "2 dimensions"),
    ("closed file", _closed_file, ValueError, "closed"),
    ("text-mode file", lambda: open(ROOT / "README.md", encoding="utf-8"), TypeError, "binary mode"),
    ("undecodable text-mode file", lambda: open(CODE128, encoding="utf-8"), TypeError, "binary mode"),
    ("a device", lambda: "/dev/zero", barscan.ReadError, "not a regular file"),
    ("NUL in a path", lambda: str(CODE128) + "\0/x", ValueError, "null byte"),
    ("NUL in a path object", lambda: pathlib.Path(str(CODE128) + "\0"), ValueError, "null byte"),
    ("empty 2-D array", lambda: np.zeros((0, 0), np.uint8), ValueError, "empty"),
    ("a folder", lambda: SAMPLES, barscan.ReadError, "not a regular file"),
    ("missing path", lambda: SAMPLES / "no-such-file.png", FileNotFoundError, "no-such-file.png"),
    ("not an image", lambda: b"plain text, no picture", barscan.ReadError, ""),
    ("a number", lambda: 42, TypeError, "int"),
]


@pytest.mark.parametrize("name,make,error,words", BAD_INPUTS, ids=[b[0] for b in BAD_INPUTS])
def test_bad_inputs_raise_clear_errors(name, make, error, words):
    with pytest.raises(error) as raised:
        barscan.read_barcodes(make())
    assert words in str(raised.value)


def test_read_pixels_checks_the_array_against_its_format():
    grey = grey_array()
    packed = np.packbits(grey >= 128, axis=1)
    fmt = barscan.PixelFormat
    assert texts(barscan.read_pixels(packed, fmt.BITS1_SET_WHITE, grey.shape[1])) == [("CODE128", "Barscan-128")]
    assert texts(barscan.read_pixels(np.ascontiguousarray(_rgb()[:, :, ::-1]), fmt.BGR24)) == \
        [("CODE128", "Barscan-128")]
    cases = [
        (lambda: barscan.read_pixels(grey, fmt.RGB24), ValueError, "shape"),
        (lambda: barscan.read_pixels(_rgb(), fmt.RGBA32), ValueError, "shape"),
        (lambda: barscan.read_pixels(packed, fmt.BITS1_SET_BLACK, 8 * packed.shape[1] + 1), ValueError, "width"),
        (lambda: barscan.read_pixels(packed, fmt.BITS1_SET_BLACK), ValueError, "width"),
        (lambda: barscan.read_pixels(grey[:, ::2], fmt.GREY8), ValueError, "contiguous"),
        (lambda: barscan.read_pixels(grey.astype(np.uint16), fmt.GREY8), TypeError, "uint8"),
        (lambda: barscan.read_pixels(grey, fmt.GREY8, dpi=0), ValueError, "dpi"),
        (lambda: barscan.read_pixels(grey, fmt.GREY8, dpi=2 ** 31), ValueError, "dpi is 2147483648"),
        (lambda: barscan.read_pixels(grey, fmt.GREY8, dpi=2 ** 70), ValueError, "dpi"),
        (lambda: barscan.read_pixels(grey, fmt.GREY8, dpi="300"), TypeError, "dpi"),
        (lambda: barscan.read_pixels(np.zeros((0, 0), np.uint8), fmt.GREY8), ValueError, "empty (shape (0, 0))"),
        (lambda: barscan.read_pixels(np.zeros((4, 0, 3), np.uint8), fmt.RGB24), ValueError, "empty"),
    ]
    for call, error, words in cases:
        with pytest.raises(error) as raised:
            call()
        assert words in str(raised.value)


def test_a_fifo_and_inputs_over_the_byte_limit_are_refused(tmp_path):
    fifo = tmp_path / "pipe.png"
    os.mkfifo(fifo)  # no writer: neither opening nor reading may wait for one
    with pytest.raises(barscan.ReadError, match="not a regular file"):
        barscan.read_file(fifo)
    data = CODE128.read_bytes()
    assert texts(barscan.read_barcodes(data, max_file_bytes=len(data))) == [("CODE128", "Barscan-128")]
    short = len(data) - 1
    for image in (CODE128, data, io.BytesIO(data)):
        with pytest.raises(barscan.ReadError, match="more than %d bytes" % short):
            barscan.read_barcodes(image, max_file_bytes=short)
    # An endless stream is read no further than one byte past the limit.
    with open("/dev/zero", "rb") as zero:
        with pytest.raises(barscan.ReadError, match="more than 1000 bytes"):
            barscan.read_barcodes(zero, max_file_bytes=1000)


def test_a_text_file_is_a_read_error(tmp_path):
    notes = tmp_path / "notes.png"
    notes.write_text("not an image")
    with pytest.raises(barscan.ReadError):
        barscan.read_barcodes(notes)


BAD_OPTIONS = [
    ({"no_such_option": 1}, TypeError, "no_such_option"),
    ({"min_length": "4"}, TypeError, "min_length"),
    ({"try_harder": "yes"}, TypeError, "try_harder"),
    ({"min_length": -1}, ValueError, "min_length"),
    ({"min_length": 30, "max_length": 20}, ValueError, "min_length"),
    ({"line_jump": 0}, ValueError, "line_jump"),
    ({"skew_tolerance": 9}, ValueError, "skew_tolerance"),
    ({"line_jump": 2 ** 70}, ValueError, "line_jump"),
    ({"symbologies": []}, ValueError, "symbologies"),
    ({"symbologies": ["qr"]}, ValueError, "qr"),
    ({"addon": "always"}, ValueError, "addon: unknown mode 'always' (known: ignore, read, require)"),
    ({"addon": True}, TypeError, "addon"),
    ({"directions": ["up"]}, ValueError, "up"),
    ({"scan_rect": (0, 0, 0, 5)}, ValueError, "scan_rect"),
    ({"scan_rect": (0, 0, 5)}, TypeError, "scan_rect"),
    ({"max_pixels": -2}, ValueError, "max_pixels"),
    ({"max_pixels": 1000}, barscan.ReadError, "1000"),
    ({"pdf_dpi": 19}, ValueError, "pdf_dpi"),
    ({"max_file_bytes": -1}, ValueError, "max_file_bytes"),
    ({"pdf_page_seconds": -1}, ValueError, "pdf_page_seconds"),
    ({"pdf_page_seconds": 86401}, ValueError, "pdf_page_seconds"),
    ({"page": -1}, ValueError, "page"),
    ({"page": 65536}, ValueError, "page"),
    ({"page": "2"}, TypeError, "page"),
    ({"page": 2.0}, TypeError, "page"),
    ({"scan_rect_percent": (0, 0, 0, 50)}, ValueError, "scan_rect_percent width"),
    ({"scan_rect_percent": (0, 0, 100, 100.5)}, ValueError, "scan_rect_percent height"),
    ({"scan_rect_percent": (-1, 0, 50, 50)}, ValueError, "scan_rect_percent x"),
    ({"scan_rect_percent": (0, float("nan"), 50, 50)}, ValueError, "scan_rect_percent y"),
    ({"scan_rect_percent": (0, 0, 50, 10 ** 400)}, ValueError, "scan_rect_percent height"),
    ({"scan_rect_percent": (0, 0, 50)}, TypeError, "scan_rect_percent"),
    ({"scan_rect_percent": "0,0,50,50"}, TypeError, "scan_rect_percent"),
    ({"scan_rect_percent": (0, "0", 50, 50)}, TypeError, "scan_rect_percent y"),
    ({"scan_rect_percent": (True, 0, 50, 50)}, TypeError, "scan_rect_percent x"),
    ({"scan_rect_percent": (0, 0, 50, 50), "scan_rect": (0, 0, 10, 10)}, ValueError, "scan_rect_percent"),
]


@pytest.mark.parametrize("options,error,words", BAD_OPTIONS, ids=[str(o[0]) for o in BAD_OPTIONS])
def test_bad_options_raise_errors_naming_them(options, error, words):
    for image in (CODE128, grey_array()):
        expected = ValueError if error is barscan.ReadError and isinstance(image, np.ndarray) else error
        with pytest.raises(expected) as raised:
            barscan.read_barcodes(image, **options)
        assert words in str(raised.value)


# ---- agreement with the command -----------------------------------------

def barscan_csv(paths, extra=BARSCAN_SYMBOLOGIES):
    exe = os.environ["BARSCAN_EXE"]
    out = subprocess.run([exe, "--format", "csv", "--no-progress", *BARSCAN_DEFAULTS, *extra, *map(str, paths)],
                         capture_output=True, text=True, timeout=300, check=False)
    assert out.returncode in (0, 4), out.stderr
    return list(csv.DictReader(io.StringIO(out.stdout)))


def package_rows(path, results):
    return [{"file": str(path), "page": str(r.page), "type": r.type, "text": r.text, "x": str(r.x), "y": str(r.y),
             "width": str(r.width), "height": str(r.height), "direction": r.direction_name, "identifier": r.identifier,
             "gs1": r.gs1, "bytes": base64.b64encode(r.raw).decode("ascii")} for r in results]


@pytest.mark.parametrize("extra,options", [([], {}), (["--no-try-harder"], ENGINE_ONLY)],
                         ids=["defaults", "engine only"])
def test_same_results_as_the_command_on_the_samples(extra, options):
    paths = sorted(p for p in SAMPLES.iterdir() if p.suffix in (".png", ".tif"))
    expected = barscan_csv(paths, BARSCAN_SYMBOLOGIES + extra)
    by_path = [row for p in paths for row in package_rows(p, barscan.read_barcodes(p, **options))]
    assert by_path == expected
    # Pixels of the decoded pictures give the same, page 1 of each file.
    by_pixels = []
    for p in paths:
        with Image.open(p) as image:
            by_pixels += package_rows(p, barscan.read_barcodes(image, **options))
    assert by_pixels == [row for row in expected if row["page"] == "1"]


def test_same_results_as_the_command_with_other_options():
    paths = [SAMPLES / "upca.png", SAMPLES / "upce.png", SAMPLES / "ean13.png", SAMPLES / "rotated.png"]
    options = dict(ENGINE_ONLY, show_check_digit=False, upce_as_ean13=True, symbologies={"ean13", "upce", "code128"},
                   directions={"top-to-bottom", "left-to-right"}, line_jump=3)
    extra = ["--no-try-harder", "--no-check-digit", "--upce-expand", "-s", "ean13,upce,code128", "--directions",
             "tb,lr", "--line-jump", "3"]
    ours = [row for p in paths for row in package_rows(p, barscan.read_barcodes(p, **options))]
    assert ours == barscan_csv(paths, extra)


# (case, the files, options, barscan's options, (page, text) read)
PAGES_AND_RECTANGLES = [
    ("page 2 of 3", lambda tmp: [_write(tmp / "pages.tif", numbered_pages(tmp, 3))], {"page": 2}, ["--page", "2"],
     [(2, "PAGE-2")]),
    ("page 1 of a PNG", lambda tmp: [CODE128], {"page": 1}, ["--page", "1"], [(1, "Barscan-128")]),
    # Rows 20% to 40% of each page cut the bars, so the rectangles differ from a whole read.
    ("percent rows", lambda tmp: [CODE128, SAMPLES / "multipage.tif"], {"scan_rect_percent": (0, 20, 100, 20)},
     ["--rect", "0%,20%,100%,20%"], [(1, "Barscan-128"), (1, "PAGE-ONE"), (3, "Page-3")]),
    ("percent fractions", lambda tmp: [CODE128, SAMPLES / "rotated.png"],
     {"scan_rect_percent": [5, 25.5, 90.0, 12.25]}, ["--rect", "5%,25.5%,90%,12.25%"], [(1, "Barscan-128")]),
    # Pages of different shapes: 40% of the width holds the turned symbol but not the wide one.
    ("percent columns", lambda tmp: [CODE128, SAMPLES / "multipage.tif", SAMPLES / "rotated.png"],
     {"scan_rect_percent": (0, 0, 40, 100), "page": 0}, ["--rect", "0%,0%,40%,100%"],
     [(3, "Page-3"), (1, "ROTATED-90")]),
]


def _write(path, content):
    path.write_bytes(content)
    return path


@pytest.mark.parametrize("case,make,options,extra,read", PAGES_AND_RECTANGLES, ids=[c[0] for c in PAGES_AND_RECTANGLES])
def test_a_page_and_a_percent_rectangle_read_as_the_command(tmp_path, case, make, options, extra, read):
    paths = make(tmp_path)
    ours = [row for p in paths for row in package_rows(p, barscan.read_barcodes(p, **options))]
    assert ours == barscan_csv(paths, BARSCAN_SYMBOLOGIES + extra)
    assert [(int(row["page"]), row["text"]) for row in ours] == read


def test_a_page_past_the_last_raises():
    with pytest.raises(barscan.ReadError) as raised:
        barscan.read_barcodes(SAMPLES / "multipage.tif", page=4)
    assert "no page 4" in str(raised.value)


# ---- threads --------------------------------------------------------------

def test_two_threads_read_at_once_and_agree():
    inputs = [SAMPLES / "multipage.tif", grey_array(), CODE128.read_bytes(), Image.open(SAMPLES / "rotated.png")]
    expected = [texts(barscan.read_barcodes(i)) for i in inputs]
    failures = []

    def work():
        for _ in range(15):
            got = [texts(barscan.read_barcodes(i)) for i in inputs]
            if got != expected:
                failures.append(got)

    threads = [threading.Thread(target=work) for _ in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert failures == []


def test_barcodes_compare_hash_and_pickle_by_their_fields():
    import pickle
    first, again = barscan.read_file(str(CODE128)), barscan.read_file(str(CODE128))
    assert first[0] == again[0] and hash(first[0]) == hash(again[0]) and len({first[0], again[0]}) == 1
    engine = barscan.read_file(str(CODE128), try_harder=False)[0]
    assert engine.text == first[0].text and engine != first[0]  # the readers that found it differ
    copy = pickle.loads(pickle.dumps(first[0]))
    assert copy == first[0] and repr(copy) == repr(first[0]) and copy.raw == first[0].raw
    assert first[0] != "Barscan-128"


def test_read_barcode_gives_the_first_result_or_none():
    assert barscan.read_barcode(str(SAMPLES / "multipage.tif")) == barscan.read_file(str(SAMPLES / "multipage.tif"))[0]
    assert barscan.read_barcode(str(SAMPLES / "blank.png")) is None


def test_version_is_the_projects():
    text = (ROOT / "CMakeLists.txt").read_text()
    assert "VERSION %s " % barscan.__version__ in text
