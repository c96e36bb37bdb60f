#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Writes each image of the given folders again in every pixel format the
# reader hands the engine (one-bit, 8-bit grey, grey and colour palettes, RGB,
# RGBA, grey and colour JPEG), each at a width cut so that rows end at every
# remainder of 16 pixels, as input for engine_exactness.sh.
#   /usr/bin/python3 bench/exactness_inputs.py OUT_DIR FOLDER_OR_FILE... [--limit N]
import argparse
import os

from PIL import Image, ImageOps

SUFFIXES = (".png", ".jpg", ".jpeg", ".tif", ".tiff", ".bmp", ".gif", ".pgm", ".pbm")


def sources(paths):
    for path in paths:
        if os.path.isfile(path):
            yield path
            continue
        for folder, _, names in sorted(os.walk(path)):
            for name in sorted(names):
                if name.lower().endswith(SUFFIXES):
                    yield os.path.join(folder, name)


def tinted(grey):
    """A colour image of the page (no longer grey, so read as 24 bits)."""
    return ImageOps.colorize(grey, black=(20, 0, 60), white=(255, 250, 235))


def variants(image):
    """(suffix, image, save options) for each format."""
    grey = image.convert("L")
    colour = tinted(grey)
    return [
        ("grey.png", grey, {}),
        ("bilevel.png", grey.convert("1", dither=Image.Dither.NONE), {}),
        ("greypalette.png", grey.convert("P", palette=Image.ADAPTIVE, colors=256), {}),
        ("palette.png", colour.convert("P", palette=Image.ADAPTIVE, colors=64), {}),
        ("rgb.png", colour, {}),
        ("greyrgb.png", grey.convert("RGB"), {}),
        ("rgba.png", colour.convert("RGBA"), {}),
        ("grey.jpg", grey, {"quality": 85}),
        ("rgb.jpg", colour, {"quality": 85}),
    ]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("inputs", nargs="+")
    parser.add_argument("--limit", type=int, default=0, help="at most N source images (0 = all)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    written = 0
    for n, path in enumerate(sources(args.inputs)):
        if args.limit and n >= args.limit:
            break
        try:
            image = Image.open(path)
            image.load()
        except OSError as error:
            print(f"skipped {path}: {error}")
            continue
        # Cut 0..15 pixels off the width so that the sixteen-pixel blocks of
        # a row end at every remainder over the set.
        cut = n % 16
        if image.width > cut + 1:
            image = image.crop((0, 0, image.width - cut, image.height))
        stem = os.path.splitext(os.path.basename(path))[0]
        for suffix, picture, options in variants(image):
            picture.save(os.path.join(args.out, f"{n:04d}-{stem}.{suffix}"), **options)
            written += 1
    print(f"{written} images in {args.out}")


if __name__ == "__main__":
    main()
