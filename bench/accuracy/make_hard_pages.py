#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Writes hard pages for false reads: pages without a 1D barcode that look like
# one (halftone, small print, stripes, 2D codes, random bars ...) and pages of
# real zint symbols cut, damaged, crowded or on text, with a manifest.
#   /usr/bin/python3 bench/accuracy/make_hard_pages.py OUT_DIR [--per 8] [--seed 1] [-j 4] [--kinds LIST] [--index LIST]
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
import make_degraded as md  # noqa: E402  (zint drawing, random data, shrinking, perspective)

FONT_DIR = "/usr/share/fonts/truetype"
FONTS = ("dejavu/DejaVuSans.ttf", "dejavu/DejaVuSans-Bold.ttf", "dejavu/DejaVuSansCondensed.ttf",
         "dejavu/DejaVuSansCondensed-Bold.ttf", "dejavu/DejaVuSerif.ttf", "dejavu/DejaVuSerifCondensed-Bold.ttf",
         "dejavu/DejaVuSansMono.ttf", "dejavu/DejaVuSansMono-Bold.ttf", "lato/Lato-Regular.ttf",
         "lato/Lato-Black.ttf", "lato/Lato-Light.ttf")
# Page widths a camera or scanner gives, from a thumbnail to a full sensor.
WIDTHS = (320, 480, 640, 1000, 1600, 2400, 4000)
BASE_W, BASE_H = 1000, 750   # pages are drawn at this size, then scaled to their width
# zint names of the 2D codes drawn on pages without a 1D symbol.
ZINT_2D = {"qr": "QRCODE", "datamatrix": "DATAMATRIX", "pdf417": "PDF417", "micropdf417": "MICROPDF417",
           "aztec": "AZTEC", "maxicode": "MAXICODE"}


def font(rng, lo, hi):
    return ImageFont.truetype(os.path.join(FONT_DIR, FONTS[rng.integers(0, len(FONTS))]), int(rng.integers(lo, hi)))


def words(rng, n):
    out = []
    for _ in range(n):
        r = rng.integers(0, 4)
        if r == 0:  # numbers as on invoices and tables
            out.append("".join(str(d) for d in rng.integers(0, 10, rng.integers(2, 12))))
        elif r == 1:
            out.append(md.WORDS[rng.integers(0, len(md.WORDS))].upper())
        else:
            out.append(md.WORDS[rng.integers(0, len(md.WORDS))])
    return " ".join(out)


def text_page(rng, w=BASE_W, h=BASE_H, lo=7, hi=16, mode="L"):
    """Dense small print: lines of words and numbers in several fonts, sizes and weights."""
    image = Image.new(mode, (w, h), "white")
    draw = ImageDraw.Draw(image)
    y = int(rng.integers(2, 12))
    while y < h:
        f = font(rng, lo, hi)
        x = int(rng.integers(2, 30))
        while x < w:
            s = words(rng, int(rng.integers(2, 8)))
            draw.text((x, y), s, fill="black", font=f)
            x += int(draw.textlength(s, font=f)) + int(rng.integers(10, 60))
        y += int(f.size * rng.uniform(1.05, 1.6))
    return image


def grey(image):
    return np.array(image.convert("L"), np.float32)


def smooth_field(rng, h, w, scales=(64, 16, 4)):
    """A photo-like field in [0, 1]: noise at several scales, bicubically enlarged."""
    a = np.zeros((h, w), np.float32)
    for scale in scales:
        small = rng.normal(0, 1, (h // scale + 2, w // scale + 2)).astype(np.float32)
        a += np.array(Image.fromarray(small, "F").resize((w, h), Image.BICUBIC)) * scale
    return (a - a.min()) / max(1e-6, float(a.max() - a.min()))


def warp(a, rng, strength):
    """The page seen at an angle: corners moved inwards by up to strength of its size."""
    h, w = a.shape[:2]
    d = [float(rng.uniform(0, strength)) for _ in range(8)]
    dst = [(w * d[0], h * d[1]), (w * (1 - d[2]), h * d[3]), (w * (1 - d[4]), h * (1 - d[5])),
           (w * d[6], h * (1 - d[7]))]
    coeffs = md.perspective_coefficients([(0, 0), (w, 0), (w, h), (0, h)], dst)
    img = md.to_image(a) if a.ndim == 2 else Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "RGB")
    fill = 255 if a.ndim == 2 else (255, 255, 255)
    return np.array(img.transform((w, h), Image.PERSPECTIVE, tuple(coeffs), Image.BICUBIC, fillcolor=fill),
                      np.float32)


def stripes_1d(rng, n, widths):
    """A profile of n pixels of alternating dark and light runs of widths drawn from widths (lo, hi)."""
    out = np.empty(n, np.float32)
    x, dark = 0, bool(rng.integers(0, 2))
    while x < n:
        run = int(rng.integers(widths[0], widths[1] + 1))
        out[x:x + run] = 0.0 if dark else 1.0
        x += run
        dark = not dark
    return out


def zint_2d(kind, rng):
    """A 2D code drawn by zint with random text, as a grey array."""
    n = int(rng.integers(8, 120))
    alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 -./:"
    data = "".join(alphabet[i] for i in rng.integers(0, len(alphabet), n))
    if kind == "maxicode":
        data = data[:40]  # mode 4 holds up to 93 characters, fewer of mixed case
    if kind == "micropdf417":
        data = data[:60]
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "s.png")
        scale = float(rng.choice([1.0, 1.5, 2.0, 3.0, 4.0]))
        cmd = ["zint", "-b", ZINT_2D[kind], f"--scale={scale}", "--quietzones", "-d", data, "-o", out]
        if kind == "pdf417" and rng.integers(0, 2):
            cmd.append(f"--cols={int(rng.integers(1, 8))}")
        subprocess.run(cmd, check=True, capture_output=True, timeout=60)
        return grey(Image.open(out)), f"{len(data)} chars, scale {scale:g}"


# Pages without a 1D barcode: kind -> function(rng) giving (array, detail);
# the array is grey (h, w) or RGB (h, w, 3), drawn at about BASE_W wide.
def halftone(rng):
    tone = smooth_field(rng, BASE_H, BASE_W)
    period = float(rng.uniform(3, 10))
    angle = math.radians(float(rng.choice([15, 45, 75, 0])))
    y, x = np.mgrid[0:BASE_H, 0:BASE_W].astype(np.float32)
    u = (x * math.cos(angle) + y * math.sin(angle)) / period
    v = (-x * math.sin(angle) + y * math.cos(angle)) / period
    d = np.hypot(u - np.round(u), v - np.round(v))
    if rng.integers(0, 2):  # line screen, as some papers print
        d = np.abs(u - np.round(u))
        dark = d < tone / 2
    else:
        dark = d < np.sqrt(tone / math.pi)
    return np.where(dark, 20.0, 240.0), f"period {period:.1f} px"


def smallprint(rng):
    return grey(text_page(rng, lo=6, hi=14)), "dense print"


def table(rng):
    image = Image.new("L", (BASE_W, BASE_H), 255)
    draw = ImageDraw.Draw(image)
    f = font(rng, 7, 13)
    rh = int(f.size * rng.uniform(1.3, 2.0))
    cols = np.cumsum(rng.integers(40, 140, 12))
    ruled = rng.integers(0, 2)
    for y in range(5, BASE_H, rh):
        if ruled:
            draw.line([0, y, BASE_W, y], fill=0, width=int(rng.integers(1, 3)))
        for c in cols:
            if c < BASE_W:
                draw.text((int(c) - 35, y + 2), "".join(str(d) for d in rng.integers(0, 10, rng.integers(3, 9))),
                          fill=0, font=f)
    for c in cols:
        if ruled and c < BASE_W:
            draw.line([int(c) + 4, 0, int(c) + 4, BASE_H], fill=0, width=1)
    return grey(image), "ruled" if ruled else "digits"


def form(rng):
    image = text_page(rng, lo=8, hi=14)
    draw = ImageDraw.Draw(image)
    for y in range(40, BASE_H, int(rng.integers(22, 40))):  # writing lines and boxes
        x0 = int(rng.integers(100, 400))
        draw.rectangle([x0, y - 14, BASE_W - 20, y + 2], fill=255)
        draw.line([x0, y, BASE_W - 20, y], fill=0, width=1)
        if rng.integers(0, 2):
            step = int(rng.integers(12, 22))
            for x in range(x0, BASE_W - 20, step):  # a row of character boxes
                draw.line([x, y - 12, x, y], fill=0, width=1)
    return grey(image), "ruled form"


def grid(rng):
    a = np.full((BASE_H, BASE_W), 250.0, np.float32)
    step = int(rng.integers(5, 20))
    line = float(rng.uniform(120, 200))
    for i in range(0, BASE_W, step):
        a[:, i:i + (2 if (i // step) % 5 == 0 else 1)] = line
    for j in range(0, BASE_H, step):
        a[j:j + (2 if (j // step) % 5 == 0 else 1), :] = line
    return a, f"grid {step} px"


def turnedtext(rng):
    degrees = float(rng.uniform(0.5, 8)) * (1 if rng.integers(0, 2) else -1)
    image = text_page(rng, lo=8, hi=22).rotate(degrees, resample=Image.BICUBIC, fillcolor=255)
    return grey(image), f"{degrees:.1f} deg"


def spines(rng):
    image = Image.new("RGB", (BASE_W, BASE_H), tuple(int(c) for c in rng.integers(60, 120, 3)))
    draw = ImageDraw.Draw(image)
    shelf_y = [0] + [int(BASE_H * f + rng.integers(-40, 40)) for f in (1 / 3, 2 / 3)] + [BASE_H]
    for top, bottom in zip(shelf_y, shelf_y[1:]):
        x = int(rng.integers(0, 20))
        while x < BASE_W:
            bw = int(rng.integers(8, 70))
            bh = int((bottom - top - 20) * rng.uniform(0.6, 1.0))
            colour = tuple(int(c) for c in rng.integers(0, 256, 3))
            draw.rectangle([x, bottom - 12 - bh, x + bw, bottom - 12], fill=colour)
            if bw > 16:  # the title, turned along the spine
                f = font(rng, 8, max(9, min(30, bw - 4)))
                title = words(rng, int(rng.integers(1, 4)))
                label = Image.new("RGB", (int(bh), bw), colour)
                ImageDraw.Draw(label).text((4, 1), title, fill=tuple(255 - c for c in colour), font=f)
                image.paste(label.rotate(90, expand=True), (x, bottom - 12 - bh))
            x += bw + int(rng.integers(0, 4))
        draw.rectangle([0, bottom - 12, BASE_W, bottom], fill=(90, 60, 30))
    return np.array(image, np.float32), "book spines"


def striped(rng, kind):
    """Stripes people photograph: each a profile across, repeated along, some turned or seen at an angle."""
    h, w = BASE_H, BASE_W
    x = np.arange(w, dtype=np.float32)
    if kind == "fabric":
        unit = stripes_1d(rng, int(rng.integers(20, 120)), (1, 12))
        profile = np.tile(unit, w // len(unit) + 1)[:w] * 180 + 40
        a = np.tile(profile, (h, 1))
        if rng.integers(0, 2):  # woven: the same stripes across
            a = (a + np.tile(profile[:h, None], (1, w))) / 2
    elif kind == "blinds":
        period = float(rng.uniform(8, 40))
        t = (np.arange(h, dtype=np.float32) % period) / period
        profile = np.where(t < 0.85, 120 + 120 * t, 30)  # slats lit from above, dark gaps
        a = np.tile(profile[:, None], (1, w))
    elif kind == "fence":
        period = int(rng.integers(12, 60))
        gap = int(period * rng.uniform(0.15, 0.5))
        profile = np.where((np.arange(w) % period) < gap, 40.0, 210.0)
        a = np.tile(profile, (h, 1)) + smooth_field(rng, h, w)[:, :] * 40
    elif kind == "mesh":
        period = float(rng.uniform(6, 25))
        y, xx = np.mgrid[0:h, 0:w].astype(np.float32)
        angle = math.radians(float(rng.uniform(0, 90)))
        u = (xx * math.cos(angle) + y * math.sin(angle)) / period
        v = (-xx * math.sin(angle) + y * math.cos(angle)) / period
        wire = float(rng.uniform(0.08, 0.3))
        on = (np.abs(u - np.round(u)) < wire) | (np.abs(v - np.round(v)) < wire)
        a = np.where(on, 50.0, 200.0) + smooth_field(rng, h, w) * 40
    elif kind == "corrugated":
        period = float(rng.uniform(5, 20))
        profile = 140 + 70 * np.sin(2 * math.pi * x / period) ** 3
        a = np.tile(profile, (h, 1)) * (0.7 + 0.3 * smooth_field(rng, h, w))
    elif kind == "piano":
        key = int(rng.integers(14, 40))
        a = np.full((h, w), 235.0, np.float32)
        a[:, ::key] = 40
        for i in range(w // key + 1):
            if i % 7 in (0, 1, 3, 4, 5):  # black keys between C-D, D-E, F-G, G-A, A-B
                x0 = int((i + 0.65) * key)
                a[: int(h * 0.6), x0:x0 + int(key * 0.7)] = 15
    elif kind == "woodgrain":
        field = smooth_field(rng, h, w, (128, 32))
        period = float(rng.uniform(4, 16))
        a = 120 + 60 * np.sin(2 * math.pi * (x[None, :] / period + 6 * field))
    elif kind == "stairs":
        period = int(rng.integers(20, 80))
        y = np.arange(h)
        t = (y % period) / period
        profile = np.where(t < 0.3, 60 + 50 * t, 180 + 60 * t)
        a = np.tile(profile[:, None], (1, w)).astype(np.float32)
    else:  # zebra crossing: broad white bars on asphalt
        period = int(rng.integers(40, 120))
        profile = np.where((np.arange(w) % period) < period // 2, 230.0, 50.0)
        a = np.tile(profile, (h, 1)) + rng.normal(0, 12, (h, w))
    a = a.astype(np.float32)
    turn = float(rng.uniform(-30, 30)) if rng.integers(0, 2) else 0.0
    if turn:
        a = np.array(md.to_image(a).rotate(turn, resample=Image.BICUBIC, fillcolor=200), np.float32)
    strength = 0.35 if kind in ("zebra", "stairs", "blinds", "fence") else 0.15
    return warp(a, rng, strength), f"{kind}, turned {turn:.0f} deg"


def keyboard(rng):
    image = Image.new("L", (BASE_W, BASE_H), int(rng.integers(20, 80)))
    draw = ImageDraw.Draw(image)
    key = int(rng.integers(25, 70))
    f = font(rng, max(8, key // 4), max(9, key // 2))
    for r in range(BASE_H // key):
        off = int((r % 3) * key * 0.3)
        for c in range(BASE_W // key):
            x0, y0 = off + c * key + 3, r * key + 3
            draw.rounded_rectangle([x0, y0, x0 + key - 6, y0 + key - 6], radius=key // 8,
                                   fill=int(rng.integers(180, 240)))
            draw.text((x0 + 5, y0 + 3), chr(65 + int(rng.integers(0, 26))), fill=0, font=f)
    return warp(grey(image), rng, 0.2), f"keys {key} px"


def ladder(rng):
    a = np.full((BASE_H, BASE_W), float(rng.integers(150, 230)), np.float32)
    period = int(rng.integers(10, 60))
    rung = max(2, int(period * rng.uniform(0.15, 0.5)))
    for y in range(0, BASE_H, period):  # rungs or sleepers between two rails
        a[y:y + rung, 200:800] = 40
    a[:, 190:210] = 30
    a[:, 790:810] = 30
    a = a + smooth_field(rng, BASE_H, BASE_W) * 40
    return warp(a, rng, 0.3), f"rungs every {period} px"


def screenshot(rng):
    """Text rendered at three times the width, each third a colour channel: subpixel antialiasing."""
    wide = grey(text_page(rng, BASE_W * 3, BASE_H, lo=9, hi=16))
    rgb = wide.reshape(BASE_H, BASE_W, 3)
    return rgb, "subpixel text"


def moire(rng):
    y, x = np.mgrid[0:BASE_H, 0:BASE_W].astype(np.float32)
    p1, p2 = float(rng.uniform(3, 8)), float(rng.uniform(3, 8))
    a1, a2 = math.radians(float(rng.uniform(-5, 5))), math.radians(float(rng.uniform(-8, 8)))
    g1 = np.sin(2 * math.pi * (x * math.cos(a1) + y * math.sin(a1)) / p1) > 0
    g2 = np.sin(2 * math.pi * (x * math.cos(a2) + y * math.sin(a2)) / p2) > 0
    a = np.where(g1 & g2, 30.0, 220.0)
    # Resampled below its period, as a camera sees a screen.
    a = md.shrink(a, float(rng.uniform(3, 7)))
    return a, f"periods {p1:.1f}, {p2:.1f}"


def randombars(rng):
    a = np.full((BASE_H, BASE_W), 245.0, np.float32)
    for _ in range(int(rng.integers(1, 5))):
        n = int(rng.integers(60, 500))
        lo = int(rng.integers(1, 4))
        profile = stripes_1d(rng, n, (lo, lo * int(rng.integers(2, 5))))
        hgt = int(rng.integers(20, 250))
        x0, y0 = int(rng.integers(0, max(1, BASE_W - n))), int(rng.integers(0, BASE_H - hgt))
        a[y0:y0 + hgt, x0:x0 + n] = np.minimum(1.0, profile[None, :n]) * 225 + 20
    return a, "random bars"


def page_2d(rng, kind):
    sym, what = zint_2d(kind, rng)
    a = np.full((BASE_H, BASE_W), 255.0, np.float32)
    sym = sym[:BASE_H, :BASE_W]
    y0 = int(rng.integers(0, BASE_H - sym.shape[0] + 1))
    x0 = int(rng.integers(0, BASE_W - sym.shape[1] + 1))
    a[y0:y0 + sym.shape[0], x0:x0 + sym.shape[1]] = sym
    if rng.integers(0, 2):
        a = np.array(md.to_image(a).rotate(float(rng.uniform(-10, 10)), resample=Image.BICUBIC, fillcolor=255),
                       np.float32)
    return a, what


STRIPE_KINDS = ("fabric", "blinds", "fence", "mesh", "corrugated", "piano", "woodgrain", "stairs", "zebra")
EMPTY = {"halftone": halftone, "smallprint": smallprint, "table": table, "form": form, "grid": grid,
         "turnedtext": turnedtext, "spines": spines, "keyboard": keyboard, "ladder": ladder,
         "screenshot": screenshot, "moire": moire, "randombars": randombars,
         "jpegtext": smallprint, "jpegstripes": lambda rng: striped(rng, STRIPE_KINDS[rng.integers(0, 9)])}
EMPTY.update({k: (lambda kind: lambda rng: striped(rng, kind))(k) for k in STRIPE_KINDS})
EMPTY.update({k: (lambda kind: lambda rng: page_2d(rng, kind))(k) for k in ZINT_2D})


def symbol(rng, kinds=md.SYMBOLOGIES, module=None, height=None):
    """(grey array, symbology, text) of a random zint symbol at module pixels per module, quiet zones kept."""
    s = kinds[rng.integers(0, len(kinds))]
    data, expected = md.random_data(s, rng)
    a = md.zint_grey(s, data, height)
    pad = (md.MARGIN - 1) * md.HI  # leave zint's own quiet zones and a module around them
    a = a[pad:-pad, pad:-pad]
    return np.array(md.shrink(a, module or float(rng.uniform(1.5, 4)))), s, expected


def on_page(a, rng, w=BASE_W, h=BASE_H, background=None):
    """a placed at a random place on a white (or given) page; the page grows to hold it."""
    h, w = max(h, a.shape[0] + 10), max(w, a.shape[1] + 10)
    page = np.full((h, w), 255.0, np.float32) if background is None else np.array(
        Image.fromarray(background.astype(np.float32), "F").resize((w, h)), np.float32)
    y0, x0 = int(rng.integers(0, h - a.shape[0] + 1)), int(rng.integers(0, w - a.shape[1] + 1))
    page[y0:y0 + a.shape[0], x0:x0 + a.shape[1]] = np.minimum(page[y0:y0 + a.shape[0], x0:x0 + a.shape[1]], a) \
        if background is not None else a
    return page, (y0, x0)


# Pages with real symbols: kind -> function(rng) giving (array, [(symbology, text)], detail).
def edgecut(rng):
    a, s, t = symbol(rng)
    frac = float(rng.uniform(0.15, 0.85))
    side = int(rng.integers(0, 4))
    page, (y0, x0) = on_page(a, rng, 700, 500)
    h, w = a.shape
    if side == 0:
        page = page[:, x0 + int(w * frac):]
    elif side == 1:
        page = page[:, :x0 + int(w * frac)]
    elif side == 2:
        page = page[y0 + int(h * frac):, :]
    else:
        page = page[:y0 + int(h * frac), :]
    return page, [(s, t)], f"cut at {frac:.2f} from {'left right top bottom'.split()[side]}"


def damaged(rng):
    a, s, t = symbol(rng)
    h, w = a.shape
    if rng.integers(0, 2):  # a band across the bars, light or dark
        y0 = int(rng.integers(0, h * 3 // 4))
        band = int(rng.integers(2, max(3, h // 4)))
        a[y0:y0 + band, :] = float(rng.choice([255.0, 0.0, 128.0]))
        what = "band"
    else:  # a smudge: a soft dark blot over part of the bars
        y, x = np.mgrid[0:h, 0:w].astype(np.float32)
        cx, cy = float(rng.uniform(0, w)), float(rng.uniform(0, h))
        r = float(rng.uniform(0.05, 0.3)) * w
        blot = np.exp(-((x - cx) ** 2 + (y - cy) ** 2) / (2 * r * r))
        a = a * (1 - 0.8 * blot) + 60 * blot * (a > 128)
        what = "smudge"
    page, _ = on_page(a, rng, 700, 500)
    return page, [(s, t)], what


def crowded(rng, across):
    """Two different symbols close together, side by side or one above the other."""
    module = float(rng.uniform(1.5, 3.5))
    a, s1, t1 = symbol(rng, module=module)
    b, s2, t2 = symbol(rng, module=module)
    gap = int(rng.integers(0, int(6 * module) + 1))  # closer than their quiet zones ask for
    if across:
        hh = max(a.shape[0], b.shape[0])
        a = np.pad(a, ((0, hh - a.shape[0]), (0, 0)), constant_values=255)
        b = np.pad(b, ((0, hh - b.shape[0]), (0, 0)), constant_values=255)
        pair = np.hstack([a[:, :a.shape[1] - int(8 * module)], np.full((hh, gap), 255.0), b[:, int(8 * module):]])
    else:
        ww = max(a.shape[1], b.shape[1])
        a = np.pad(a, ((0, 0), (0, ww - a.shape[1])), constant_values=255)
        b = np.pad(b, ((0, 0), (0, ww - b.shape[1])), constant_values=255)
        pair = np.vstack([a, np.full((gap, ww), 255.0), b])
    page, _ = on_page(pair, rng, 800, 600)
    return page, [(s1, t1), (s2, t2)], f"gap {gap} px"


def ontext(rng):
    a, s, t = symbol(rng)
    text = grey(text_page(rng, 800, 600, lo=8, hi=20))
    page, _ = on_page(a, rng, 800, 600, background=text)
    return page, [(s, t)], "printed text behind"


def stackedrows(rng):
    """Rows of different 1D kinds stacked with little or no space between them, as on a shipping label."""
    module = float(rng.uniform(1.5, 3.0))
    rows, found = [], []
    for _ in range(int(rng.integers(2, 5))):
        a, s, t = symbol(rng, module=module, height=int(rng.integers(8, 25)))
        cut = int(rng.integers(0, int(md.HI * module * 0.8)))  # the rows' quiet zones above and below trimmed
        rows.append(a[cut:a.shape[0] - cut] if cut else a)
        found.append((s, t))
    ww = max(r.shape[1] for r in rows)
    page = np.vstack([np.pad(r, ((0, 0), (0, ww - r.shape[1])), constant_values=255) for r in rows])
    page, _ = on_page(page, rng, 700, 500)
    return page, found, f"{len(rows)} rows"


WITH = {"edgecut": edgecut, "damaged": damaged, "sidebyside": lambda rng: crowded(rng, True),
        "abovebelow": lambda rng: crowded(rng, False), "ontext": ontext, "stackedrows": stackedrows}
KINDS = list(EMPTY) + list(WITH)


def finish(a, rng, kind):
    """Scaled to a camera's or scanner's width, blurred, with sensor noise; (image, detail)."""
    rgb = a.ndim == 3
    img = Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "RGB" if rgb else "L")
    if kind in WITH:  # the symbols keep their module width
        width = img.width
    else:
        width = int(WIDTHS[rng.integers(0, len(WIDTHS))])
    height = max(1, round(img.height * width / img.width))
    img = img.resize((width, height), Image.BOX if width < img.width else Image.BICUBIC)
    sigma = float(rng.choice([0.0, 0.0, 0.6, 1.0, 1.6]))
    if sigma:
        img = img.filter(ImageFilter.GaussianBlur(sigma))
    noise = float(rng.choice([0.0, 3.0, 8.0, 15.0]))
    b = np.array(img, np.float32)
    if noise:
        b = b + rng.normal(0, noise, b.shape)
    img = Image.fromarray(np.clip(b, 0, 255).astype(np.uint8), "RGB" if rgb else "L")
    return img, f"{width}x{height}, blur {sigma:g}, noise {noise:g}"


def write_item(args):
    out, kind, index, seed = args
    rng = np.random.default_rng([seed, KINDS.index(kind), index])
    if kind in EMPTY:
        a, what = EMPTY[kind](rng)
        symbols = []
    else:
        a, symbols, what = WITH[kind](rng)
    img, scaled = finish(a, rng, kind)
    detail = f"{what}; {scaled}"
    name = f"{kind}-{index:02d}"
    if kind.startswith("jpeg"):
        quality = int(rng.integers(3, 12))
        name += ".jpg"
        img.save(os.path.join(out, name), quality=quality)
        detail += f"; quality {quality}"
    else:
        name += ".png"
        img.save(os.path.join(out, name))
    if not symbols:
        return [[name, "1", "NONE", "", kind, "", detail]]
    return [[name, "1", s, t, kind, "", detail] for s, t in symbols]


def main():
    ap = argparse.ArgumentParser(description="Writes hard pages for false reads, with a manifest.")
    ap.add_argument("out", help="folder to write the images and manifest.tsv into")
    ap.add_argument("--per", type=int, default=8, help="images per kind (8)")
    ap.add_argument("--seed", type=int, default=1, help="seed of the pages (1)")
    ap.add_argument("-j", "--jobs", type=int, default=4, help="images drawn in parallel (4)")
    ap.add_argument("--kinds", default=",".join(KINDS), help=f"kinds to draw, of {','.join(KINDS)} (all)")
    ap.add_argument("--index", help="draw only these pages of each kind (numbers below --per, e.g. 3,7): "
                    "one page again as the whole set draws it")
    args = ap.parse_args()
    kinds = [k.strip() for k in args.kinds.split(",") if k.strip()]
    unknown = [k for k in kinds if k not in KINDS]
    if unknown:
        ap.error(f"unknown kind {unknown[0]} (known: {','.join(KINDS)})")
    os.makedirs(args.out, exist_ok=True)
    indexes = range(args.per)
    if args.index:
        try:
            indexes = sorted({int(i) for i in args.index.split(",")})
        except ValueError:
            ap.error(f"--index wants numbers, got {args.index!r}")
        if indexes[0] < 0:
            ap.error(f"--index wants numbers of 0 or more, got {args.index!r}")
    items = [(args.out, k, i, args.seed) for k in kinds for i in indexes]
    with Pool(args.jobs) as pool:
        rows = [row for rows in pool.map(write_item, items) for row in rows]
    md.write_manifest(args.out, rows)
    print(f"make_hard_pages.py: {len(items)} images in {args.out}")


if __name__ == "__main__":
    main()
