#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Makes a folder of degraded zint pages with a manifest in the corpus format
# (blur, noise, low contrast, JPEG, small modules, rotations, uneven light),
# to compare the grey reader with the peers through grey_corpus.py.
"""usage: /usr/bin/python3 make_degraded.py OUT_FOLDER"""
import io
import os
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image, ImageFilter

SYMBOLS = [  # zint symbology, data, manifest symbology, expected text
    (13, "590123412345", "EAN13", "5901234123457"),
    (34, "03600029145", "UPCA", "036000291452"),
    (13, "5512345", "EAN8", "55123457"),
    (37, "0123456", "UPCE", "01234565"),
    (20, "Grey-1234", "CODE128", "Grey-1234"),
    (20, "12345678901234", "CODE128", "12345678901234"),
]


def render(symbology, data, module_px):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "s.png")
        subprocess.run(["zint", "-b", str(symbology), "-d", data, "--notext", "--scale", str(module_px / 2.0),
                        "--height", "60", "-o", path], check=True, capture_output=True, timeout=60)
        return Image.open(path).convert("L")


def on_page(symbol, angle, size=(1000, 800)):
    page = Image.new("L", size, 255)
    if angle:
        symbol = symbol.rotate(angle, resample=Image.BILINEAR, expand=True, fillcolor=255)
    page.paste(symbol, ((size[0] - symbol.width) // 2, (size[1] - symbol.height) // 2))
    return page


def degrade(page, kind, rng):
    a = np.asarray(page, dtype=np.float64)
    if kind == "blur":
        return page.filter(ImageFilter.GaussianBlur(1.4))
    if kind == "noise":
        return Image.fromarray(np.clip(a + rng.normal(0, 18, a.shape), 0, 255).astype(np.uint8))
    if kind == "contrast":
        return Image.fromarray((100 + a * (160 - 100) / 255).astype(np.uint8))
    if kind == "jpeg":
        buf = io.BytesIO()
        page.filter(ImageFilter.GaussianBlur(0.6)).save(buf, "JPEG", quality=25)
        return Image.open(io.BytesIO(buf.getvalue())).convert("L")
    if kind == "light":
        gain = np.linspace(1.0, 0.3, a.shape[1])[None, :]
        return Image.fromarray(np.clip(a * gain, 0, 255).astype(np.uint8))
    return page


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    rng = np.random.default_rng(7)
    rows = []
    cases = [("blur", 3.0, 0), ("noise", 3.0, 0), ("contrast", 3.0, 0), ("jpeg", 2.5, 0), ("light", 3.0, 0),
             ("small", 1.2, 0), ("small", 1.5, 0), ("small", 2.0, 0), ("clean", 3.0, 10), ("clean", 3.0, 30),
             ("clean", 3.0, 45), ("blur", 2.5, 30)]
    for i, (symbology, data, name, expected) in enumerate(SYMBOLS):
        for kind, module, angle in cases:
            # Small modules: drawn at 4 pixels and scaled down with area sampling.
            if kind == "small":
                big = render(symbology, data, 4)
                f = module / 4.0
                symbol = big.resize((max(1, round(big.width * f)), max(1, round(big.height * f))), Image.BOX)
            else:
                symbol = render(symbology, data, module)
            page = degrade(on_page(symbol, angle), kind, rng)
            file = "%s-%d-%s-%s-%d.png" % (name.lower(), i, kind, str(module).replace(".", "_"), angle)
            page.save(os.path.join(out, file))
            rows.append("%s\t1\t%s\t%s\t%s-%s-%d\t\t" % (file, name, expected, kind, module, angle))
    with open(os.path.join(out, "manifest.tsv"), "w", encoding="utf-8") as f:
        f.write("file\tpage\tsymbology\texpected\tcondition\tnotes\textra\n")
        f.write("\n".join(rows) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
