# SPDX-License-Identifier: Apache-2.0
"""Pharmacode and Code 11, the kinds read by name whose bars any few strokes
can imitate, read nothing on pages without one: the degraded set's pages
without a barcode, pages of printed text drawn with PIL, and zint symbols of
other kinds at several sizes, sharp and blurred, which read as their own
kind and never also as one of these. Run like the package tests."""
import pathlib
import subprocess
import sys

import numpy as np
import pytest
from PIL import Image, ImageDraw, ImageFilter, ImageFont

import barscan

ROOT = pathlib.Path(__file__).resolve().parents[2]
FONTS = pathlib.Path("/usr/share/fonts/truetype/dejavu")
# Words of many upright strokes and rules of one width, as text gives them.
WORDS = ("Ill lllll iii mmm nnn Hill mill EEE === ||| 1111 III minimum illicit HIMMEL invoice total "
         "amount 0123456789 ---- ____ :::: Il1| fill will").split()
UNCHECKED = {"symbologies": {"pharmacode", "code11"}, "min_length": 1}


def unchecked_reads(image, **options):
    return [(r.type, r.text) for r in barscan.read_barcodes(image, **{**UNCHECKED, **options})]


@pytest.fixture(scope="module")
def degraded_pages(tmp_path_factory):
    out = tmp_path_factory.mktemp("degraded")
    subprocess.run([sys.executable, str(ROOT / "bench/accuracy/make_degraded.py"), str(out), "--symbologies", ""],
                   check=True, capture_output=True, timeout=600)
    pages = sorted(out.glob("none-*.png"))
    assert len(pages) == 18
    return pages


def test_nothing_on_the_degraded_sets_pages_without_a_barcode(degraded_pages):
    for page in degraded_pages:
        assert unchecked_reads(Image.open(page)) == [], page.name
        assert [r.type for r in barscan.read_file(str(page), symbologies=barscan.Symbology.__members__.keys() -
                                                  {"UNKNOWN"}, min_length=1) if r.type in ("PHARMACODE", "CODE11")] == []


def text_page(seed):
    rng = np.random.default_rng(seed)
    fonts = sorted(FONTS.glob("DejaVu*.ttf"))
    page = Image.new("L", (1000, 700), 255)
    draw = ImageDraw.Draw(page)
    y = 10
    while y < page.height - 40:
        size = int(rng.integers(8, 40))
        font = ImageFont.truetype(str(fonts[int(rng.integers(0, len(fonts)))]), size)
        line = " ".join(WORDS[i] for i in rng.integers(0, len(WORDS), int(rng.integers(2, 12))))
        draw.text((int(rng.integers(5, 60)), y), line, fill=int(rng.integers(0, 80)), font=font)
        y += int(size * rng.uniform(1.1, 2.0))
    return page


@pytest.mark.parametrize("seed", range(4))
def test_nothing_on_pages_of_printed_text(seed):
    page = text_page(seed)
    for name, image in (("upright", page), ("turned", page.rotate(90, expand=True, fillcolor=255)),
                        ("blurred", page.filter(ImageFilter.GaussianBlur(1.0))),
                        ("small", page.resize((page.width // 2, page.height // 2), Image.BOX))):
        assert unchecked_reads(image) == [], name


# zint name, data, the type it reads as
OTHERS = [("CODE39", "ABC123", "CODE39"), ("CODE128", "Pharma-128", "CODE128"), ("EANX", "590123412345", "EAN13"),
          ("C25INTER", "12345678", "CODE25"), ("CODABAR", "A40156B", "CODABAR"), ("MSI_PLESSEY", "805234", "MSI"),
          ("PLESSEY", "0123ABCD", "PLESSEY"), ("CODE11", "123-45", "CODE11"), ("C25IND", "1234", "CODE25_INDUSTRIAL")]


@pytest.mark.parametrize("kind,data,type_", OTHERS)
def test_other_symbologies_read_as_their_own_kind_only(tmp_path, kind, data, type_):
    every = set(barscan.Symbology.__members__) - {"UNKNOWN"}
    for scale in (0.75, 1, 1.5, 2):
        path = tmp_path / f"{kind}-{scale}.png"
        subprocess.run(["zint", "-b", kind, "-d", data, f"--scale={scale}", "-w", "12", "--vwhitesp=6", "-o", str(path)],
                       check=True, capture_output=True)
        sharp = Image.open(path).convert("L")
        for name, image in (("sharp", sharp), ("blurred", sharp.filter(ImageFilter.GaussianBlur(0.8)))):
            assert [t for t, _ in unchecked_reads(image) if t != type_] == [], (scale, name)
            types = {r.type for r in barscan.read_barcodes(image, symbologies=every, min_length=1)}
            assert not types & ({"PHARMACODE", "CODE11"} - {type_}), (scale, name, types)
    assert type_ in {r.type for r in barscan.read_barcodes(Image.open(tmp_path / f"{kind}-2.png"), symbologies=every,
                                                           min_length=1)}


def test_a_pharmacode_reads_with_no_identifier(tmp_path):
    path = tmp_path / "pharma.png"
    subprocess.run(["zint", "-b", "PHARMA", "-d", "1234", "--scale=1.5", "-w", "16", "-o", str(path)], check=True,
                   capture_output=True)
    results = barscan.read_file(str(path), symbologies={"pharmacode"})
    assert [(r.type, r.text, r.identifier) for r in results] == [("PHARMACODE", "1234", "")]
    assert barscan.read_file(str(path)) == []  # off by default
