# SPDX-License-Identifier: Apache-2.0
"""Pages of make_hard_pages.py on which barscan once read a text that is not
there: random bars, moire and wire mesh (EAN-8, UPC-A, Code 128 with bars
close on both sides), rows of a PDF417 and a MicroPDF417 (UPC-E), window
blinds (MSI zeros), fabric, moire and a MaxiCode's rings (patch codes) and
woven stripes turned 27 degrees (Codabar texts over one another).
They read nothing now, while the engine alone still finds what the guards
drop. Run like the package tests."""
import pathlib
import subprocess
import sys

import pytest

import barscan

ROOT = pathlib.Path(__file__).resolve().parents[2]
EVERY = set(barscan.Symbology.__members__) - {"UNKNOWN"}

# seed, kinds, page index, read with every symbology (kinds off by default)
PAGES = [
    (1, "randombars,micropdf417", 7, False),
    (2, "moire,mesh", 10, False),
    (4, "pdf417", 7, False),
    (2, "blinds", 1, True),
    (2, "maxicode", 5, True),
    (4, "moire,fabric", 1, True),
    (4, "blinds", 0, True),
    (7, "fabric", 15, False),
]


@pytest.fixture(scope="module")
def pages(tmp_path_factory):
    drawn = []
    for n, (seed, kinds, index, every) in enumerate(PAGES):
        out = tmp_path_factory.mktemp(f"hard{n}")
        subprocess.run([sys.executable, str(ROOT / "bench/accuracy/make_hard_pages.py"), str(out),
                        "--seed", str(seed), "--kinds", kinds, "--index", str(index), "-j", "2"],
                       check=True, capture_output=True, timeout=600)
        drawn += [(page, every) for page in sorted(out.glob("*.png"))]
    assert len(drawn) == 11
    return drawn


def test_hard_pages_read_nothing_though_the_engine_alone_reads_them(pages):
    engine_reads = 0
    for page, every in pages:
        options = {"symbologies": EVERY} if every else {}
        assert [(r.type, r.text) for r in barscan.read_file(str(page), **options)] == [], page.name
        engine_reads += len(barscan.read_file(str(page), try_harder=False, **options))
    # The pages still hold what the engine takes for symbols.
    assert engine_reads > 0
