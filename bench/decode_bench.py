#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
# Whole-process time per file of barscan against the peer readers zxing-cpp
# (ZXingReader) and ZBar (zbarimg) on scanner-like pages, and barscan's cost
# per page in a batch next to the decoding time of the same files.
#   /usr/bin/python3 bench/decode_bench.py [--build build] [--pages 10] [--rounds 7]
#                                          [--barscan-args=--no-try-harder] [--without-barcode]
# Pages: 1700 x 2200 pixels at 200 dpi with one zint symbol each, as 8-bit
# grey PNG, grey and colour JPEG and G4 TIFF (Pillow writes them); with --without-barcode
# also grey PNG pages without one (blank paper, printed text, a photo-like
# texture), where barscan's grey-level pass always runs. Each file is run
# A B C A B C ... so that drift of the machine's speed hits all alike; the
# table gives medians and the median of the per-file ratios. The batch (one
# worker) and the decoding time it is set against run on one core.
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image, ImageFilter, ImageOps

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "accuracy"))
import make_degraded  # noqa: E402  (the text and photo-like pages of the degraded set)

PAGE_W, PAGE_H, DPI = 1700, 2200, 200

# (zint symbology, data); a page each, placed at shifting positions.
SYMBOLS = [
    ("CODE128", "INVOICE-0001"),
    ("CODE39", "SHIPMENT-77"),
    ("EANX", "400638133393"),
    ("C25INTER", "00123456789012"),
    ("CODABAR", "A123456789B"),
]

KINDS = [("grey PNG", "png"), ("grey JPEG", "jpg"), ("colour JPEG", "colour.jpg"), ("G4 TIFF", "tif")]
EMPTY_KINDS = [("blank PNG", "blank.png"), ("text PNG", "text.png"), ("photo PNG", "photo.png")]


def render_pages(folder, count):
    """Writes count pages of each kind; returns {extension: [paths]}."""
    files = {ext: [] for _, ext in KINDS}
    for n in range(count):
        symbology, data = SYMBOLS[n % len(SYMBOLS)]
        symbol_path = os.path.join(folder, "symbol-%d.png" % n)
        subprocess.run(["zint", "-b", symbology, "-d", data, "--scale=2", "-o", symbol_path], check=True,
                       stdout=subprocess.DEVNULL)
        symbol = Image.open(symbol_path).convert("L")
        page = Image.new("L", (PAGE_W, PAGE_H), 255)
        x = 150 + (n * 211) % (PAGE_W - symbol.width - 300)
        y = 150 + (n * 397) % (PAGE_H - symbol.height - 300)
        page.paste(symbol, (x, y))
        page = page.filter(ImageFilter.GaussianBlur(0.7))  # the soft edges of a scan
        base = os.path.join(folder, "page-%02d" % n)
        page.save(base + ".png", dpi=(DPI, DPI))
        page.save(base + ".jpg", quality=85, dpi=(DPI, DPI))
        # Dark blue print on cream paper, as a colour scanner keeps it.
        ImageOps.colorize(page, black=(10, 10, 40), white=(250, 245, 230)).save(base + ".colour.jpg", quality=85,
                                                                                dpi=(DPI, DPI))
        page.point(lambda v: 255 if v >= 128 else 0).convert("1").save(base + ".tif", compression="group4",
                                                                       dpi=(DPI, DPI))
        for ext in files:
            files[ext].append(base + "." + ext)
    return files


def render_empty_pages(folder, count):
    """Writes count pages of each kind without a barcode; returns {suffix: [paths]}."""
    files = {suffix: [] for _, suffix in EMPTY_KINDS}
    for n in range(count):
        rng = np.random.default_rng([7, n])
        paper = 245 + rng.normal(0, 3, (PAGE_H, PAGE_W))
        pages = {"blank.png": Image.fromarray(np.clip(paper, 0, 255).astype(np.uint8), "L")}
        # The degraded set's 900 x 650 text page, twice as large, top and bottom.
        text, _ = make_degraded.empty_page("text", n, 1)
        text = text.resize((text.width * 2, text.height * 2), Image.BICUBIC)
        page = Image.new("L", (PAGE_W, PAGE_H), 255)
        page.paste(text, (0, 0))
        page.paste(text, (0, text.height))
        pages["text.png"] = page
        photo, _ = make_degraded.empty_page("texture", n, 1)
        pages["photo.png"] = photo.resize((PAGE_W, PAGE_H), Image.BICUBIC)
        for suffix, image in pages.items():
            path = os.path.join(folder, "empty-%02d-%s" % (n, suffix))
            image.save(path, dpi=(DPI, DPI))
            files[suffix].append(path)
    return files


def pinned():
    """Runs a child on one processor: a batch of one worker, and the decoding
    it is measured against, on the same single core."""
    cpu = max(os.sched_getaffinity(0))
    return lambda: os.sched_setaffinity(0, {cpu})


def wall(command, failures=None, preexec=None):
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=preexec)
    elapsed = time.perf_counter() - start
    # barscan exits with 4 when a page holds no barcode; a peer that cannot
    # read the file at all exits with another status.
    if failures is not None and done.returncode not in (0, 4):
        failures.add(command[0])
    return elapsed


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build", help="the build folder with cli/barscan and bench/decode_time")
    parser.add_argument("--pages", type=int, default=10, help="pages of each kind")
    parser.add_argument("--rounds", type=int, default=7, help="runs of each command on each file")
    parser.add_argument("--barscan-args", default="", help="options for barscan (default: its own defaults)")
    parser.add_argument("--without-barcode", action="store_true",
                        help="also pages without a barcode: blank, printed text, photo-like")
    args = parser.parse_args()
    barscan = os.path.join(args.build, "cli", "barscan")
    options = args.barscan_args.split()
    decode_time = os.path.join(args.build, "bench", "decode_time")
    for tool in (barscan, decode_time):
        if not os.path.exists(tool):
            sys.exit("%s is missing: build the project first" % tool)
    peers = {"ZXing": shutil.which("ZXingReader"), "ZBar": shutil.which("zbarimg")}
    peers = {k: v for k, v in peers.items() if v}
    folder = tempfile.mkdtemp(prefix="decode-bench-")
    try:
        files = render_pages(folder, args.pages)
        kinds = list(KINDS)
        if args.without_barcode:
            files.update(render_empty_pages(folder, args.pages))
            kinds += EMPTY_KINDS
        print("%d pages of %d x %d at %d dpi per kind, %d runs each, %d cores; barscan %s" %
              (args.pages, PAGE_W, PAGE_H, DPI, args.rounds, os.cpu_count() or 0, " ".join(options) or "defaults"))
        header = ["kind", "barscan ms"] + ["%s ms" % p for p in peers] + ["/%s" % p for p in peers] + \
                 ["batch ms/page", "decode ms", "batch/decode"]
        print("  ".join("%-13s" % h for h in header))
        for name, ext in kinds:
            paths = files[ext]
            commands = {"barscan": lambda p: [barscan] + options + [p]}
            if "ZXing" in peers:
                commands["ZXing"] = lambda p: [peers["ZXing"], "-noscale", p]
            if "ZBar" in peers:
                commands["ZBar"] = lambda p: [peers["ZBar"], "-q", p]
            failed = set()
            medians = {k: [] for k in commands}
            ratios = {k: [] for k in commands if k != "barscan"}
            for path in paths:
                times = {k: [] for k in commands}
                for _ in range(args.rounds):
                    for k, make in commands.items():
                        times[k].append(wall(make(path), failed))
                for k in commands:
                    medians[k].append(statistics.median(times[k]))
                for k in ratios:
                    ratios[k].append(statistics.median(a / b for a, b in zip(times["barscan"], times[k])))
            # One worker on one core over the whole batch, in turn with a
            # call on its first file: the cost of a page beyond the first.
            one_worker = [barscan, "-j", "1"] + options
            singles, batches = [], []
            for _ in range(args.rounds):
                singles.append(wall(one_worker + paths[:1], preexec=pinned()))
                batches.append(wall(one_worker + paths, preexec=pinned()))
            per_page = (statistics.median(batches) - statistics.median(singles)) / max(1, len(paths) - 1)
            out = subprocess.run([decode_time, "--runs", str(args.rounds)] + paths, capture_output=True, text=True,
                                 preexec_fn=pinned())
            decodes = [float(line.split("\t")[1]) for line in out.stdout.splitlines() if "\terror" not in line]
            decode_ms = statistics.median(decodes) if decodes else float("nan")
            row = [name, "%.1f" % (1000 * statistics.median(medians["barscan"]))]
            readable = [p for p in peers if peers[p] not in failed]
            row += ["%.1f" % (1000 * statistics.median(medians[p])) if p in readable else "cannot read" for p in peers]
            row += ["%.2f" % statistics.median(ratios[p]) if p in readable else "-" for p in peers]
            row += ["%.1f" % (1000 * per_page), "%.1f" % decode_ms, "%.1f" % (1000 * per_page / decode_ms)]
            print("  ".join("%-13s" % c for c in row))
        print("goals: barscan/ZXing at most 0.50 per file; batch cost per page at most 2 x the decode time")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
