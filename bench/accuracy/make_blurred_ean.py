#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Writes a set of strongly blurred EAN-13, UPC-A and EAN-8 symbols drawn by
# zint: gaussian blur of 0.5 to 1.2 modules at 2 to 5 pixels per module, some
# with sensor noise or JPEG on top, plus blurred pages without a barcode.
#   /usr/bin/python3 bench/accuracy/make_blurred_ean.py OUT_DIR [--per 8] [--seed 1] [-j 4]
import argparse
import os
import sys
from multiprocessing import Pool

import numpy as np
from PIL import ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_degraded as md  # noqa: E402  (zint drawing, shrinking, random data, pages without a barcode)

SYMBOLOGIES = ("EAN13", "UPCA", "EAN8")
# condition -> blur range in modules; each image also draws its module width,
# and a third of them noise, a third JPEG.
BANDS = {"sigma0.5": (0.5, 0.68), "sigma0.7": (0.68, 0.85), "sigma0.9": (0.85, 1.0), "sigma1.1": (1.0, 1.2)}
MODULES = (2.0, 2.5, 3.0, 4.0, 5.0)


def blurred(symbology, band, index, seed):
    rng = np.random.default_rng([seed, SYMBOLOGIES.index(symbology), list(BANDS).index(band), index])
    data, expected = md.random_data(symbology, rng)
    module = float(MODULES[rng.integers(0, len(MODULES))])
    lo, hi = BANDS[band]
    sigma = float(rng.uniform(lo, hi))
    a = md.zint_grey(symbology, data)
    # Blurred at 10 pixels per module, then area-averaged as a camera would.
    a = np.asarray(md.to_image(a).filter(ImageFilter.GaussianBlur(sigma * md.HI)), np.float32)
    a = md.shrink(a, module)
    detail = [f"sigma {sigma:.2f} modules"]
    extra = index % 3
    if extra == 1:
        noise = float(rng.uniform(4, 12))
        a = a + rng.normal(0, noise, a.shape)
        detail.append(f"noise {noise:.0f}")
    quality = int(rng.integers(30, 80)) if extra == 2 else None
    if quality:
        detail.append(f"quality {quality}")
    return md.to_image(a), (symbology, expected, band, module, "; ".join(detail), quality)


def write_item(args):
    out, symbology, band, index, seed = args
    if symbology == "NONE":
        image, what = md.empty_page(band, index, seed)
        sigma = 1.5 + index % 3
        image = image.filter(ImageFilter.GaussianBlur(sigma))
        name = f"none-{band}-{index:02d}.png"
        image.save(os.path.join(out, name))
        return [name, "1", "NONE", "", f"nobarcode-{band}", "", f"{what}; blur {sigma:g} px"]
    image, row = blurred(symbology, band, index, seed)
    ext = ".jpg" if row[-1] else ".png"
    return md.save_item(out, f"{symbology.lower()}-{band}-{index:02d}{ext}", image, row)


def main():
    ap = argparse.ArgumentParser(description="Writes strongly blurred EAN/UPC symbols drawn by zint, with a manifest.")
    ap.add_argument("out", help="folder to write the images and manifest.tsv into")
    ap.add_argument("--per", type=int, default=8, help="images per symbology and blur band (8)")
    ap.add_argument("--empty", type=int, default=6, help="blurred pages without a barcode of each kind (6)")
    ap.add_argument("--seed", type=int, default=1, help="seed of the data and degradations (1)")
    ap.add_argument("-j", "--jobs", type=int, default=4, help="images drawn in parallel (4)")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    items = [(args.out, s, b, i, args.seed) for s in SYMBOLOGIES for b in BANDS for i in range(args.per)]
    items += [(args.out, "NONE", k, i, args.seed) for k in md.EMPTY_KINDS for i in range(args.empty)]
    with Pool(args.jobs) as pool:
        rows = pool.map(write_item, items)
    md.write_manifest(args.out, rows)
    print(f"make_blurred_ean.py: {len(rows)} images in {args.out}")


if __name__ == "__main__":
    main()
