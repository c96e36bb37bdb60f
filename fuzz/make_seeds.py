#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Writes seed inputs of the fuzz targets: small symbols drawn by zint, saved
# in the layouts each file format allows (depths, palettes, compressions,
# several pages), one folder per format (PDF pages through img2pdf), as
# packed DIBs, and as raw planes behind the option bytes of the grey-level
# and core targets (one symbol of every kind the grey-level reader reads).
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


# One symbol of each kind the grey-level reader reads, at two pixels a module
# and 24 rows (60 when stacked), so that a mutation can still be read: seed
# name, zint symbology, data (MSI with a mod-10 check).
PLANE_SYMBOLS = [
    ("ean13-addon", "EANX", "5901234123457+12"), ("ean8", "EANX", "1234567"), ("upca", "UPCA", "01234567890"),
    ("upce", "UPCE", "0123456"), ("code128", "CODE128", "Ab12"), ("gs1-128", "GS1_128", "[01]09501101530003"),
    ("code39", "CODE39", "FUZ1"), ("interleaved25", "C25INTER", "123456"), ("standard25", "C25STANDARD", "12345"),
    ("industrial25", "C25IND", "12345"), ("iata25", "C25IATA", "12345"), ("codabar", "CODABAR", "A1234B"),
    ("code93", "CODE93", "FUZ93"), ("databar", "DBAR_OMN", "0950110153000"),
    ("databar-limited", "DBAR_LTD", "0950110153000"), ("databar-expanded", "DBAR_EXP", "[01]09501101530003[10]AB"),
    ("databar-stacked", "DBAR_OMNSTK", "0950110153000"),
    ("databar-expanded-stacked", "DBAR_EXPSTK", "[01]09501101530003[10]AB12"), ("telepen", "TELEPEN", "Ab1"),
    ("telepen-numeric", "TELEPEN_NUM", "1234"), ("code11", "CODE11", "123-45"), ("msi", "MSI_PLESSEY", "12345"),
    ("plessey", "PLESSEY", "12AB"), ("pharmacode", "PHARMA", "1234"),
]


def zint(symbology, data, scale=0.5, height=12, extra=()):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "s.png")
        subprocess.run(["zint", "-b", symbology, f"--scale={scale}", f"--height={height}", "--notext", "--quietzones",
                        *extra, "-d", data, "-o", out], check=True, capture_output=True, timeout=60)
        return Image.open(out).convert("L")


def grey_seed(plane, addons=1, msi_check=-1, use_rect=False, layout=0):
    """fuzz_grey's input: flags (every symbology, the flags of fuzz_grey.cpp's
    kFlags: upce_as_ean13, Code 39 start/stop, full ASCII, duplicates, angles,
    the scan rectangle), add-on mode, lengths 1 to 99, Codabar data 1, the MSI
    check, one line, every direction at 300 dpi, the rectangle, the shape,
    no padding, the layout, then the pixels."""
    h, w = plane.shape
    flags = (1 << 20) - 1
    for bit, on in enumerate([False, True, True, False, True, True, True, use_rect]):
        flags |= int(on) << (20 + bit)
    rect = (0, 0, w, h) if not use_rect else (4, 2, w - 4, h - 2)
    head = struct.pack(">I7B", flags, addons, 1, 98, 1, msi_check + 1, 0, 15 | (2 << 6))
    head += struct.pack(">4h", *rect) + struct.pack(">HHBB", w - 1, h - 1, 0, layout)
    return head + plane.tobytes()


def core_seed(plane, layout=0, noise=0, rect=0):
    """fuzz_core's input: the shape, every symbology, the flags of
    fuzz_core.cpp's kFlags (multiple, check digits, start/stop, full ASCII,
    Codabar as printed, duplicates) with the grey pass, add-ons read, any MSI
    check, lengths 1 to 99, every third line, 2 and 5 reads, no skew, the
    default quiet zone, threshold 128, no noise reduction, every direction,
    the rectangle, the layout (grey, or RGB with noise), 300 dpi, the noise
    share, then the pixels."""
    h, w = plane.shape
    flags = 0b1111011 | (7 << 16)
    head = struct.pack(">HHII", w - 1, h - 1, 0xFFFFFFFF, flags)
    head += struct.pack(">13B", 1, 0, 1, 98, 2, 1, 4, 0, 0, 128, 0, 15, rect)
    head += struct.pack(">4H", w // 10, 0, w - w // 5, h) + struct.pack(">3B", layout, 3, noise)
    pixels = plane if layout == 0 else np.repeat(plane, 3)
    return head + pixels.tobytes()


def plane_seeds():
    """{folder: {name: bytes}} of the raw-plane targets, and PDF pages that read."""
    grey, core = {}, {}
    def plane(symbology, data):
        extra = ["--vers=1"] if symbology == "MSI_PLESSEY" else []
        height = 30 if "STK" in symbology else 12
        return np.asarray(zint(symbology, data, scale=1, height=height, extra=extra), np.uint8)

    for name, symbology, data in PLANE_SYMBOLS:
        plane_ = plane(symbology, data)
        grey[name] = grey_seed(plane_, addons=2 if "addon" in name else 1)
        if name in ("ean13-addon", "code128", "databar-expanded", "code39"):
            band = plane_[:12]  # half the rows: the RGB copies stay small
            core[name] = core_seed(band)
            core[name + "-noise"] = core_seed(band, layout=2, noise=6, rect=2)
    grey["code128-upright"] = grey_seed(plane("CODE128", "Ab12").T.copy())
    grey["code39-bits"] = grey_seed(plane("CODE39", "FUZ1"), layout=2, use_rect=True)
    grey["msi-mod10"] = grey_seed(plane("MSI_PLESSEY", "12345"), msi_check=0)
    # Two symbols that still read when fuzz_pdf renders the pages at 36 dpi.
    readable = pdf(zint("CODE128", "PDF128", scale=2, height=20), zint("EANX", "5901234123457", scale=2, height=30))
    return {"grey": grey, "core": core, "pdf": {"readable-pages": readable}}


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


def pdf(*images):
    """A PDF document with one page per image, embedded as img2pdf does it."""
    with tempfile.TemporaryDirectory() as tmp:
        paths = []
        for i, image in enumerate(images):
            paths.append(os.path.join(tmp, f"{i}.png"))
            image.save(paths[-1])
        return subprocess.run(["img2pdf", *paths], check=True, capture_output=True, timeout=60).stdout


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
        "pdf": {"grey": pdf(grey), "pages": pdf(grey, bw, rgb)},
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


def write(out, folder, seeds):
    os.makedirs(os.path.join(out, folder), exist_ok=True)
    for name, data_bytes in seeds.items():
        with open(os.path.join(out, folder, name), "wb") as f:
            f.write(data_bytes)
    return len(seeds)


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
            count += write(out, folder, {f"{symbology.lower()}-{name}": b for name, b in seeds.items()})
    for folder, seeds in plane_seeds().items():
        count += write(out, folder, seeds)
    print(f"make_seeds.py: {count} seeds in {out}")


if __name__ == "__main__":
    main()
