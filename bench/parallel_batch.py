#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Measures how barscan's --jobs scales: builds a batch of 200 A4 pages with
# barcodes drawn by zint, scans it with --jobs 1 and with more workers (up to
# the cores, at most 8), checks that the output is identical, prints the times.
#   bench/parallel_batch.py [--barscan build/cli/barscan] [--pages 200] [--repeat 3]
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import make_samples as samples  # noqa: E402  (the zint rendering and bit packing)

TARGET = 0.6  # speed-up expected per worker


# Pages like those of a document scanner: A4 at 200 dpi.
PAGE_W, PAGE_H = 1654, 2339

# (zint symbology, data, rotation in degrees, where the symbol's top-left corner
# goes as fractions of the page, bits per pixel); one page without a barcode.
PAGES = [
    ("CODE39", "INVOICE-0001", 0, (0.10, 0.05), 8),
    ("CODE128", "Order 4711/2024", 0, (0.45, 0.80), 1),
    ("EANX", "400638133393", 0, (0.60, 0.10), 8),
    ("C25INTER", "00123456789012", 0, (0.10, 0.60), 1),
    ("CODABAR", "A123456789B", 0, (0.30, 0.40), 8),
    ("CODE128", "ROTATED-PAGE", 90, (0.80, 0.30), 8),
    ("EANX", "9638507", 0, (0.70, 0.90), 1),
    ("CODE39", "SHIPMENT-77", 270, (0.05, 0.50), 1),
    ("UPCE", "654321", 0, (0.40, 0.20), 8),
    (None, None, 0, None, 8),
]


def page_png(symbol, at, depth):
    """A white page with the symbol (rows of 0/1, 1 = black) at pixel position at, as grey PNG."""
    row_bytes = PAGE_W if depth == 8 else (PAGE_W + 7) // 8
    white = b"\xff" * row_bytes
    drawn = {}
    if symbol:
        x0, y0 = at
        for r, line in enumerate(symbol):
            full = [0] * PAGE_W
            full[x0:x0 + len(line)] = line
            if depth == 8:
                drawn[y0 + r] = bytes(0 if v else 255 for v in full)
            else:
                drawn[y0 + r] = samples.pack_bits_row(full, white_is_one=True)
    raw = b"".join(b"\x00" + drawn.get(y, white) for y in range(PAGE_H))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", PAGE_W, PAGE_H, depth, 0, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 6))
            + chunk(b"IEND", b""))


def build_batch(folder, wanted):
    """Writes wanted one-page files, cycling through PAGES; returns their paths."""
    kinds = []
    for i, (symbology, data, turn, place, depth) in enumerate(PAGES):
        symbol, at = None, None
        if symbology:
            symbol = samples.zint_bitmap(folder, symbology, data, rotate=turn, scale=2)
            at = (int(place[0] * (PAGE_W - len(symbol[0]))), int(place[1] * (PAGE_H - len(symbol))))
        path = os.path.join(folder, "kind-%d.png" % i)
        with open(path, "wb") as f:
            f.write(page_png(symbol, at, depth))
        kinds.append(path)
    files = []
    for n in range(wanted):
        target = os.path.join(folder, "page-%04d.png" % n)
        shutil.copy(kinds[n % len(kinds)], target)
        files.append(target)
    return files


def scan(barscan, files, jobs, repeat):
    best, output = None, None
    for _ in range(repeat):
        start = time.perf_counter()
        proc = subprocess.run([barscan, "--jobs", str(jobs), "--no-progress", "--format", "json"] + files,
                              capture_output=True)
        elapsed = time.perf_counter() - start
        result = (proc.returncode, proc.stdout, proc.stderr)
        if output is not None and result != output:
            sys.exit("--jobs %d gave different output from one run to the next" % jobs)
        output = result
        best = elapsed if best is None else min(best, elapsed)
    return best, output


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--barscan", default=os.path.join(ROOT, "build", "cli", "barscan"))
    parser.add_argument("--pages", type=int, default=200)
    parser.add_argument("--repeat", type=int, default=3, help="runs per setting; the fastest counts")
    args = parser.parse_args()
    if not os.access(args.barscan, os.X_OK):
        sys.exit("%s is not built (cmake --build build --target barscan)" % args.barscan)

    cores = min(os.cpu_count() or 1, 8)
    settings = sorted({1, cores} | {n for n in (2, 4, 8) if n <= cores})
    with tempfile.TemporaryDirectory(prefix="barscan-bench-") as folder:
        files = build_batch(folder, args.pages)
        print("batch: %d pages of %d x %d pixels; %d cores used at most" % (len(files), PAGE_W, PAGE_H, cores))
        base_time, base_output = scan(args.barscan, files, 1, args.repeat)
        print("%6s %9s %9s %11s" % ("jobs", "seconds", "speed-up", "per worker"))
        print("%6d %9.3f %9.2f %11.2f" % (1, base_time, 1.0, 1.0))
        short = []
        for jobs in settings[1:]:
            elapsed, output = scan(args.barscan, files, jobs, args.repeat)
            if output != base_output:
                sys.exit("--jobs %d printed something else than --jobs 1" % jobs)
            ratio = base_time / elapsed
            print("%6d %9.3f %9.2f %11.2f" % (jobs, elapsed, ratio, ratio / jobs))
            if ratio < TARGET * jobs:
                short.append(jobs)
        print("output identical for every --jobs")
        if short:
            print("below %.1f x N for N = %s" % (TARGET, ", ".join(map(str, short))))
        else:
            print("at least %.1f x N for every N" % TARGET)


if __name__ == "__main__":
    main()
