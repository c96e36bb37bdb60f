#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Writes a degraded evaluation set: symbols drawn by zint (seeded random data)
# under blur, noise, low contrast, JPEG, small modules, rotation, uneven
# lighting and perspective, plus pages without a barcode, with a manifest.
#   /usr/bin/python3 bench/accuracy/make_degraded.py OUT_DIR [--per 10] [--seed 1] [-j 4] [--symbologies LIST]
import argparse
import math
import os
import subprocess
import sys
import tempfile
from multiprocessing import Pool

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import manifest  # noqa: E402  (check digits and the UPC-E expansion)

HI = 10          # pixels per module of the zint drawing the conditions start from
MODULE = 3.0     # module width of the photometric conditions, in pixels
MARGIN = 12      # white modules around the symbol, room for rotation and tilt

# manifest symbology -> zint barcode name
ZINT_TYPES = {"EAN13": "EANX", "UPCA": "UPCA", "UPCE": "UPCE", "EAN8": "EANX", "CODE128": "CODE128",
              "CODE39": "CODE39", "ITF": "C25INTER", "CODABAR": "CODABAR", "CODE93": "CODE93"}
SYMBOLOGIES = list(ZINT_TYPES)
# Drawn only when asked for (--symbologies), after the default kinds so that
# those keep their seeds: kinds barscan reads by name.
EXTRA_TYPES = {"TELEPEN": "TELEPEN", "CODE25_INDUSTRIAL": "C25IND", "CODE25_IATA": "C25IATA",
               "PHARMACODE": "PHARMA"}
ZINT_TYPES.update(EXTRA_TYPES)
ALL_SYMBOLOGIES = SYMBOLOGIES + list(EXTRA_TYPES)

# condition -> (module width in pixels, geometric step, photometric step); the
# steps are the functions below, drawing their strength from the item's rng.
CONDITIONS = {
    "clean": (MODULE, None, None),
    "blur": (MODULE, None, "blur"),
    "noise": (MODULE, None, "noise"),
    "lowcontrast": (MODULE, None, "lowcontrast"),
    "jpeg": (MODULE, None, "jpeg"),
    "mod1.2": (1.2, None, None),
    "mod1.5": (1.5, None, None),
    "mod2": (2.0, None, None),
    "rot10": (MODULE, 10, None),
    "rot30": (MODULE, 30, None),
    "rot45": (MODULE, 45, None),
    "lighting": (MODULE, None, "lighting"),
    "perspective": (MODULE, "perspective", None),
}
EMPTY_KINDS = ("text", "texture", "lineart")

WORDS = ("invoice order total amount date customer shipping address number item quantity price "
         "delivery reference page account payment due balance tax net gross code product batch "
         "lot weight serial model warehouse dispatch received signature approved").split()
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def check_digit(digits):
    """EAN/UPC check digit of the digits before it (weights 3 and 1 from the right)."""
    total = sum(int(d) * (3 if i % 2 == 0 else 1) for i, d in enumerate(reversed(digits)))
    return str((10 - total % 10) % 10)


def upce_canonical(six):
    """Whether six UPC-E digits are the one way their UPC-A number zero-suppresses (zint refuses others)."""
    last = six[5]
    if last == "3":
        return six[2] not in "012"
    if last == "4":
        return six[3] != "0"
    if last in "56789":
        return six[4] != "0"
    return True


def random_data(symbology, rng):
    """(data given to zint, expected text in the manifest's full form)."""
    digits = lambda n: "".join(str(d) for d in rng.integers(0, 10, n))  # noqa: E731
    if symbology == "EAN13":
        d = str(rng.integers(1, 10)) + digits(11)
        return d, d + check_digit(d)
    if symbology == "UPCA":
        d = digits(11)
        return d, d + check_digit(d)
    if symbology == "UPCE":
        d = "0" + digits(6)
        while not upce_canonical(d[1:]):
            d = "0" + digits(6)
        return d, d + check_digit(manifest.upce_to_upca(d + "0")[:11])
    if symbology == "EAN8":
        d = digits(7)
        return d, d + check_digit(d)
    if symbology == "CODE128":
        chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-./"
        t = "".join(chars[i] for i in rng.integers(0, len(chars), rng.integers(5, 11)))
        return t, t
    if symbology == "CODE39":
        chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-."
        t = "".join(chars[i] for i in rng.integers(0, len(chars), rng.integers(5, 10)))
        return t, t
    if symbology == "CODE93":
        # Lower case goes through the full-ASCII shift pairs.
        chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-. $/+%"
        t = "".join(chars[i] for i in rng.integers(0, len(chars), rng.integers(5, 11)))
        return t, t
    if symbology == "PHARMACODE":
        # Any value, but those of bars of one width, which the pharmacode
        # guides advise against and barscan does not report.
        while True:
            v = int(rng.integers(3, 131071))
            n = (v + 1).bit_length() - 1  # bars: 2^n - 1 <= v <= 2^(n+1) - 2
            if v not in ((1 << n) - 1, (2 << n) - 2):
                return str(v), str(v)
    if symbology == "ITF":
        t = digits(2 * int(rng.integers(3, 7)))
        return t, t
    if symbology == "TELEPEN":
        chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-./ "
        t = "".join(chars[i] for i in rng.integers(0, len(chars), rng.integers(5, 11)))
        return t, t
    if symbology in ("CODE25_INDUSTRIAL", "CODE25_IATA"):
        t = digits(int(rng.integers(5, 11)))
        return t, t
    chars = "0123456789-$:/.+"
    ends = "ABCD"
    t = (ends[rng.integers(0, 4)] + "".join(chars[i] for i in rng.integers(0, len(chars), rng.integers(5, 11)))
         + ends[rng.integers(0, 4)])
    return t, t


def zint_grey(symbology, data, height=None):
    """The symbol drawn by zint at HI pixels per module, as a float array (0 black, 255 white)."""
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "s.png")
        cmd = ["zint", "-b", ZINT_TYPES[symbology], f"--scale={HI / 2}", "--quietzones", "-d", data, "-o", out]
        if height:
            cmd.append(f"--height={height}")
        subprocess.run(cmd, check=True, capture_output=True, timeout=60)
        grey = np.asarray(Image.open(out).convert("L"), dtype=np.float32)
    return np.pad(grey, MARGIN * HI, constant_values=255.0)


def to_image(a):
    return Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "L")


def rotate(a, degrees):
    return np.asarray(to_image(a).rotate(degrees, resample=Image.BICUBIC, expand=True, fillcolor=255), np.float32)


def perspective_coefficients(src, dst):
    """PIL's PERSPECTIVE coefficients mapping output corners dst onto input corners src."""
    rows = []
    for (x, y), (u, v) in zip(dst, src):
        rows.append([x, y, 1, 0, 0, 0, -u * x, -u * y])
        rows.append([0, 0, 0, x, y, 1, -v * x, -v * y])
    return np.linalg.solve(np.array(rows, float), np.array(src, float).reshape(8))


def tilt(a, rng):
    """The page seen at an angle: one edge shortened to 70 to 85 % of the other."""
    h, w = a.shape
    s = float(rng.uniform(0.70, 0.85))
    src = [(0, 0), (w, 0), (w, h), (0, h)]
    if rng.integers(0, 2):  # far side on the right: bars shrink along the symbol
        d = h * (1 - s) / 2
        dst = [(0, 0), (w, d), (w, h - d), (0, h)]
    else:  # far side at the top: the bars lean
        d = w * (1 - s) / 2
        dst = [(d, 0), (w - d, 0), (w, h), (0, h)]
    coeffs = perspective_coefficients(src, dst)
    out = to_image(a).transform((w, h), Image.PERSPECTIVE, tuple(coeffs), Image.BICUBIC, fillcolor=255)
    return np.asarray(out, np.float32), f"keystone {s:.2f}"


def shrink(a, module):
    """Area-averaged down to module pixels per module, as a camera's pixels integrate light."""
    h, w = a.shape
    f = module / HI
    size = (max(1, round(w * f)), max(1, round(h * f)))
    return np.asarray(to_image(a).resize(size, Image.BOX), np.float32)


def photometric(a, step, rng):
    """(pixels, detail) after the condition's photometric step."""
    if step == "blur":
        sigma = float(rng.uniform(1.0, 1.7))
        return np.asarray(to_image(a).filter(ImageFilter.GaussianBlur(sigma)), np.float32), f"sigma {sigma:.2f} px"
    if step == "noise":
        sigma = float(rng.uniform(25, 45))
        return a + rng.normal(0, sigma, a.shape), f"noise sigma {sigma:.0f}"
    if step == "lowcontrast":
        # Dark grey to light grey paper: the bars may be lighter than mid-grey.
        dark = float(rng.uniform(60, 170))
        light = dark + float(rng.uniform(30, 55))
        return dark + a / 255.0 * (light - dark) + rng.normal(0, 2, a.shape), f"grey {dark:.0f} on {light:.0f}"
    if step == "lighting":
        h, w = a.shape
        y, x = np.mgrid[0:h, 0:w].astype(np.float32)
        low = float(rng.uniform(0.25, 0.45))
        angle = float(rng.uniform(0, 2 * math.pi))
        t = x * math.cos(angle) + y * math.sin(angle)
        t = (t - t.min()) / max(1e-6, float(t.max() - t.min()))
        if rng.integers(0, 2):
            field, what = 1 - (1 - low) * t, "gradient"
        else:  # a soft-edged shadow over part of the symbol
            edge = float(rng.uniform(0.3, 0.7))
            field, what = 1 - (1 - low) / (1 + np.exp(-(t - edge) * 25)), "shadow"
        return a * field, f"{what} to {low:.2f}"
    return a, ""


def degraded(symbology, condition, index, seed):
    """(image, extension, manifest row tail) of one item; everything drawn from its own rng."""
    rng = np.random.default_rng([seed, ALL_SYMBOLOGIES.index(symbology), list(CONDITIONS).index(condition), index])
    module, geometric, step = CONDITIONS[condition]
    data, expected = random_data(symbology, rng)
    height = None
    detail = []
    if isinstance(geometric, int):
        # Tall enough that a row or column crosses the whole rotated symbol.
        width_modules = zint_grey(symbology, data).shape[1] / HI - 2 * MARGIN
        height = math.ceil(width_modules * math.tan(math.radians(geometric)) * 1.15) + 8
    a = zint_grey(symbology, data, height)
    if isinstance(geometric, int):
        degrees = geometric * (1 if rng.integers(0, 2) else -1) + float(rng.uniform(-1, 1))
        a = rotate(a, degrees)
        detail.append(f"{degrees:.1f} deg")
    elif geometric == "perspective":
        a, what = tilt(a, rng)
        detail.append(what)
    a = shrink(a, module)
    a, what = photometric(a, step, rng)
    if what:
        detail.append(what)
    image = to_image(a)
    if step == "jpeg":
        quality = int(rng.integers(5, 16))
        detail.append(f"quality {quality}")
        return image, ".jpg", (symbology, expected, condition, module, "; ".join(detail), quality)
    return image, ".png", (symbology, expected, condition, module, "; ".join(detail), None)


def empty_page(kind, index, seed):
    """A page without a barcode: printed text, a photo-like texture, or tables and line art."""
    rng = np.random.default_rng([seed, 99, EMPTY_KINDS.index(kind), index])
    w, h = 900, 650
    if kind == "texture":
        a = np.zeros((h, w), np.float32)
        for scale in (64, 16, 4):
            small = rng.normal(0, 1, (h // scale + 2, w // scale + 2))
            a += np.asarray(Image.fromarray(small.astype(np.float32), "F").resize((w, h), Image.BICUBIC)) * scale
        a = 128 + 90 * a / max(1e-6, float(np.abs(a).max()))
        image = to_image(a)
        draw = ImageDraw.Draw(image)
        for _ in range(8):
            x, y = rng.integers(0, w), rng.integers(0, h)
            r = int(rng.integers(20, 120))
            draw.ellipse([x - r, y - r, x + r, y + r // 2], fill=int(rng.integers(0, 256)))
        return image.filter(ImageFilter.GaussianBlur(float(rng.uniform(1, 3)))), "photo-like texture"
    image = Image.new("L", (w, h), 255)
    draw = ImageDraw.Draw(image)
    if kind == "text":
        y = 20
        while y < h - 40:
            size = int(rng.integers(11, 30))
            font = ImageFont.truetype(FONT, size)
            line = " ".join(WORDS[i] for i in rng.integers(0, len(WORDS), rng.integers(3, 12)))
            if rng.integers(0, 3) == 0:
                line = line.upper() + " " + "".join(str(d) for d in rng.integers(0, 10, 8))
            draw.text((int(rng.integers(10, 80)), y), line, fill=int(rng.integers(0, 60)), font=font)
            y += int(size * rng.uniform(1.3, 2.2))
        what = "printed text"
    else:
        font = ImageFont.truetype(FONT, 14)
        cols, rows = int(rng.integers(3, 7)), int(rng.integers(5, 12))
        x0, y0, cw, rh = 30, 30, (w // 2 - 40) // cols, (h - 60) // rows
        for r in range(rows + 1):
            draw.line([x0, y0 + r * rh, x0 + cols * cw, y0 + r * rh], fill=0, width=int(rng.integers(1, 3)))
        for c in range(cols + 1):
            draw.line([x0 + c * cw, y0, x0 + c * cw, y0 + rows * rh], fill=0, width=1)
        for r in range(rows):
            for c in range(cols):
                draw.text((x0 + c * cw + 4, y0 + r * rh + 3), str(int(rng.integers(0, 99999))), fill=0, font=font)
        step = int(rng.integers(4, 12))  # evenly spaced hatching
        for x in range(w // 2 + 20, w - 20, step):
            draw.line([x, 40, x, 300], fill=0, width=max(1, step // 3))
        cx, cy = 3 * w // 4, 480
        for r in range(10, 150, int(rng.integers(6, 14))):
            draw.ellipse([cx - r, cy - r, cx + r, cy + r], outline=0, width=2)
        what = "table and line art"
    a = np.asarray(image, np.float32) + rng.normal(0, 4, (h, w))
    return to_image(a), what


def write_item(args):
    out, symbology, condition, index, seed = args
    if symbology == "NONE":
        image, what = empty_page(condition, index, seed)
        name = f"none-{condition}-{index:02d}.png"
        image.save(os.path.join(out, name))
        return [name, "1", "NONE", "", f"nobarcode-{condition}", "", what]
    image, ext, row = degraded(symbology, condition, index, seed)
    return save_item(out, f"{symbology.lower()}-{condition}-{index:02d}{ext}", image, row)


def save_item(out, name, image, row):
    """Saves one symbol's image (JPEG at row's quality when it has one) and returns its manifest row."""
    sym, expected, cond, module, detail, quality = row
    if quality:
        image.save(os.path.join(out, name), quality=quality)
    else:
        image.save(os.path.join(out, name))
    return [name, "1", sym, expected, cond, f"{module:g}", detail]


def write_manifest(out, rows):
    with open(os.path.join(out, "manifest.tsv"), "w", encoding="utf-8") as f:
        f.write("file\tpage\tsymbology\texpected\tcondition\tmodule_px\tdetail\n")
        for row in rows:
            f.write("\t".join(row) + "\n")


def main():
    ap = argparse.ArgumentParser(description="Writes a degraded evaluation set drawn by zint, with a manifest.")
    ap.add_argument("out", help="folder to write the images and manifest.tsv into")
    ap.add_argument("--per", type=int, default=10, help="images per symbology and condition (10)")
    ap.add_argument("--empty", type=int, default=6, help="pages without a barcode of each kind (6)")
    ap.add_argument("--seed", type=int, default=1, help="seed of the random data and degradations (1)")
    ap.add_argument("-j", "--jobs", type=int, default=4, help="images drawn in parallel (4)")
    ap.add_argument("--symbologies", default=",".join(SYMBOLOGIES),
                    help=f"symbologies to draw, of {','.join(ALL_SYMBOLOGIES)} (default: all but {','.join(EXTRA_TYPES)})")
    args = ap.parse_args()
    kinds = [s.strip().upper() for s in args.symbologies.split(",") if s.strip()]
    unknown = [s for s in kinds if s not in ALL_SYMBOLOGIES]
    if unknown:
        ap.error(f"unknown symbology {unknown[0]} (known: {','.join(ALL_SYMBOLOGIES)})")
    os.makedirs(args.out, exist_ok=True)
    items = [(args.out, s, c, i, args.seed) for s in kinds for c in CONDITIONS for i in range(args.per)]
    items += [(args.out, "NONE", k, i, args.seed) for k in EMPTY_KINDS for i in range(args.empty)]
    with Pool(args.jobs) as pool:
        rows = pool.map(write_item, items)
    write_manifest(args.out, rows)
    print(f"make_degraded.py: {len(rows)} images in {args.out}")


if __name__ == "__main__":
    main()
