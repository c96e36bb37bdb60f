#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Writes seed inputs of the file intake targets: small symbols drawn by zint,
# saved in the layouts each format allows (depths, palettes, compressions,
# several pages), one folder per format, and as packed DIBs.
#   /usr/bin/python3 fuzz/make_seeds.py OUT_DIR
import io
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

# Short symbols at one pixel per module: each seed stays a few hundred bytes.
SYMBOLS = [("CODE128", "Ab12"), ("EANX", "1234567"), ("CODE39", "FUZ")]


def zint(symbology, data):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "s.png")
        subprocess.run(["zint", "-b", symbology, "--scale=0.5", "--height=12", "--notext", "--quietzones",
                        "-d", data, "-o", out], check=True, capture_output=True, timeout=60)
        return Image.open(out).convert("L")


def save(image, fmt, **params):
    buf = io.BytesIO()
    image.save(buf, fmt, **params)
    return buf.getvalue()


def magick(image, *args):
    """The image converted by ImageMagick (for layouts PIL does not write)."""
    with tempfile.TemporaryDirectory() as tmp:
        src, dst = os.path.join(tmp, "in.png"), os.path.join(tmp, "out")
        image.save(src)
        subprocess.run(["convert", src, *args[:-1], f"{args[-1]}:{dst}"], check=True, capture_output=True, timeout=60)
        with open(dst, "rb") as f:
            return f.read()


def file_seeds(grey):
    """{format folder: {name: bytes}} for one symbol."""
    bw = grey.point(lambda v: 255 if v > 127 else 0).convert("1")
    rgb = Image.merge("RGB", (grey, grey.point(lambda v: v // 2 + 64), grey))
    pages = [grey, bw.convert("L"), grey.transpose(Image.ROTATE_90)]
    return {
        "png": {"grey": save(grey, "PNG"), "bw": save(bw, "PNG"), "palette": save(grey.convert("P"), "PNG"),
                "rgb": save(rgb, "PNG"), "rgba": save(rgb.convert("RGBA"), "PNG"),
                "grey16": save(grey.convert("I;16"), "PNG"), "interlaced": magick(grey, "-interlace", "PNG", "PNG")},
        "jpeg": {"grey": save(grey, "JPEG", quality=60), "rgb": save(rgb, "JPEG", quality=60),
                 "progressive": save(rgb, "JPEG", quality=60, progressive=True),
                 "cmyk": save(rgb.convert("CMYK"), "JPEG", quality=60)},
        "tiff": {"g4": save(bw, "TIFF", compression="group4"), "packbits": save(grey, "TIFF", compression="packbits"),
                 "lzw": save(rgb, "TIFF", compression="tiff_lzw"),
                 "deflate": save(grey, "TIFF", compression="tiff_adobe_deflate"),
                 "raw": save(grey, "TIFF"), "pages": save(pages[0], "TIFF", save_all=True, append_images=pages[1:])},
        "gif": {"one": save(grey.convert("P"), "GIF"),
                "frames": save(pages[0].convert("P"), "GIF", save_all=True,
                               append_images=[p.convert("P") for p in pages[1:]])},
        "bmp": {"bw": save(bw, "BMP"), "grey": save(grey, "BMP"), "rgb": save(rgb, "BMP"),
                "rgba": save(rgb.convert("RGBA"), "BMP"), "rle8": magick(grey.convert("P"), "-compress", "RLE", "BMP")},
        "webp": {"lossy": save(rgb, "WEBP", quality=50), "lossless": save(grey, "WEBP", lossless=True)},
    }


def dib(grey, bits, top_down=False, core=False, white_first=False):
    """A packed DIB: BITMAPINFOHEADER (or BITMAPCOREHEADER), colour table, rows padded to 4 bytes."""
    a = np.asarray(grey, np.uint8)
    h, w = a.shape
    if bits == 1:
        index = (a > 127).astype(np.uint8) ^ (1 if white_first else 0)
        table = [(255, 255, 255), (0, 0, 0)] if white_first else [(0, 0, 0), (255, 255, 255)]
    elif bits in (4, 8):
        levels = 1 << bits
        index = (a.astype(np.uint16) * levels // 256).astype(np.uint8)
        table = [(v * 255 // (levels - 1),) * 3 for v in range(levels)]
    else:
        index, table = None, []
    rows = []
    for r in (range(h) if top_down else range(h - 1, -1, -1)):
        if bits == 1:
            row = np.packbits(index[r]).tobytes()
        elif bits == 4:
            pair = np.append(index[r], 0)[: (w + 1) // 2 * 2].reshape(-1, 2)
            row = ((pair[:, 0] << 4) | pair[:, 1]).astype(np.uint8).tobytes()
        elif bits == 8:
            row = index[r].tobytes()
        elif bits == 16:  # 5-5-5
            v = (a[r].astype(np.uint16) >> 3)
            row = ((v << 10) | (v << 5) | v).astype("<u2").tobytes()
        else:
            row = np.repeat(a[r], bits // 8).tobytes()
        rows.append(row + b"\0" * (-len(row) % 4))
    if core:
        header = struct.pack("<IHHHH", 12, w, h, 1, bits)
        colours = b"".join(struct.pack("<BBB", b, g, r) for r, g, b in table)
    else:
        header = struct.pack("<IiiHHIIiiII", 40, w, -h if top_down else h, 1, bits, 0, 0, 7874, 7874, len(table), 0)
        colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in table)
    return header + colours + b"".join(rows)


def dib_seeds(grey):
    out = {f"bits{b}": dib(grey, b) for b in (1, 4, 8, 16, 24, 32)}
    out["topdown8"] = dib(grey, 8, top_down=True)
    out["white-first1"] = dib(grey, 1, white_first=True)
    out["core8"] = dib(grey, 8, core=True)
    out["core24"] = dib(grey, 24, core=True)
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_seeds.py OUT_DIR")
    out = sys.argv[1]
    count = 0
    for symbology, data in SYMBOLS:
        grey = zint(symbology, data)
        folders = file_seeds(grey)
        folders["dib"] = dib_seeds(grey)
        for folder, seeds in folders.items():
            os.makedirs(os.path.join(out, folder), exist_ok=True)
            for name, data_bytes in seeds.items():
                with open(os.path.join(out, folder, f"{symbology.lower()}-{name}"), "wb") as f:
                    f.write(data_bytes)
                count += 1
    print(f"make_seeds.py: {count} seeds in {out}")


if __name__ == "__main__":
    main()
