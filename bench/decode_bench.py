#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
# Whole-process time per file of barscan against the peer readers zxing-cpp
# (ZXingReader) and ZBar (zbarimg) on scanner-like pages, and barscan's cost
# per page in a batch next to the decoding time of the same files.
#   /usr/bin/python3 bench/decode_bench.py [--build build] [--pages 10] [--rounds 7]
#                                          [--barscan-args=--no-try-harder] [--without-barcode]
#   /usr/bin/python3 bench/decode_bench.py --versus [--photos FOLDER] [--zxing PATH]
# Pages: 1700 x 2200 pixels at 200 dpi with one zint symbol each, as 8-bit
# grey PNG, grey and colour JPEG and G4 TIFF (Pillow writes them); with --without-barcode
# also grey PNG pages without one (blank paper, printed text, a photo-like
# texture), where barscan's grey-level pass always runs. --versus instead
# sets barscan against the newest zxing-cpp and ZBar in CPU time (user +
# system of the whole process): a photo folder in one call each, degraded
# and salt-and-pepper A4 pages one call per file, a tiny PNG (start-up), and
# what each found in the same runs. Each file is run
# A B C A B C ... so that drift of the machine's speed hits all alike; the
# table gives medians and the median of the per-file ratios. The batch (one
# worker) and the decoding time it is set against run on one core.
import argparse
import json
import os
import re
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
import manifest  # noqa: E402  (expected texts and their accepted forms)
from readers import TYPE_NAMES  # noqa: E402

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


def draw_symbol(folder, n, scale):
    """Symbol n of SYMBOLS drawn by zint at scale: (zint symbology, data, grey image)."""
    symbology, data = SYMBOLS[n % len(SYMBOLS)]
    path = os.path.join(folder, "symbol-%d-%d.png" % (n, scale))
    subprocess.run(["zint", "-b", symbology, "-d", data, "--scale=%d" % scale, "-o", path], check=True,
                   stdout=subprocess.DEVNULL)
    return symbology, data, Image.open(path).convert("L")


def render_pages(folder, count):
    """Writes count pages of each kind; returns {extension: [paths]}."""
    files = {ext: [] for _, ext in KINDS}
    for n in range(count):
        _, _, symbol = draw_symbol(folder, n, 2)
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


# A4 at 200 dpi, for the degraded and salt-and-pepper pages of --versus.
A4_W, A4_H = 1654, 2339
ZXING_NEWEST = "/opt/zxing-cpp/bin/zxing-reader"
ZXING_NEWEST_FORMATS = "Codabar,Code39,Code128,EAN-8,EAN-13,ITF,UPC-A,UPC-E"
ZBAR_NAMES = {"CODABAR": "CODABAR", "CODE-39": "CODE39", "CODE-128": "CODE128", "EAN-8": "EAN8",
              "EAN-13": "EAN13", "I2/5": "ITF", "UPC-A": "UPCA", "UPC-E": "UPCE"}
ZXING_NAMES = {"Code 39": "CODE39", "Code 128": "CODE128", **TYPE_NAMES["zxing"]}
ZINT_SYMBOLOGY = {"CODE128": "CODE128", "CODE39": "CODE39", "EANX": "EAN13", "C25INTER": "ITF",
                  "CODABAR": "CODABAR"}


def render_versus_pages(folder, count):
    """Degraded and salt-and-pepper A4 pages, one zint symbol each, with a
    manifest.tsv, and a tiny white PNG; returns ({kind: [paths]}, the PNG)."""
    files, rows = {"degraded": [], "salt": []}, []
    for n in range(count):
        symbology, data, symbol = draw_symbol(folder, n, 3)
        rng = np.random.default_rng([11, n])
        page = Image.new("L", (A4_W, A4_H), 250)
        page.paste(symbol, (200 + (n * 173) % 900, 200 + (n * 389) % 1700))
        base = np.asarray(page.filter(ImageFilter.GaussianBlur(1.0 + 0.1 * (n % 4))), dtype=np.float64)
        # Degraded: blur, light falling across the page to 60 %, sensor noise.
        light = np.linspace(1.0, 0.6, A4_W)[None, :]
        degraded = np.clip(base * light + rng.normal(0, 12, base.shape), 0, 255).astype(np.uint8)
        # Salt and pepper: 4 % of the pixels black or white.
        salt = base.astype(np.uint8).copy()
        hit = rng.random(base.shape)
        salt[hit < 0.02] = 0
        salt[(hit >= 0.02) & (hit < 0.04)] = 255
        for kind, pixels in (("degraded", degraded), ("salt", salt)):
            name = "vs-%s-%02d.png" % (kind, n)
            Image.fromarray(pixels, "L").save(os.path.join(folder, name), dpi=(200, 200))
            files[kind].append(os.path.join(folder, name))
            expected = data
            if symbology == "EANX":  # zint appends the EAN-13 check digit
                expected += str(-sum(int(c) * (3 if i % 2 else 1) for i, c in enumerate(data)) % 10)
            rows.append((name, ZINT_SYMBOLOGY[symbology], expected))
    with open(os.path.join(folder, "manifest.tsv"), "w") as f:
        f.write("file\tpage\tsymbology\texpected\tcondition\tmodule_px\tdetail\n")
        for name, symbology, data in rows:
            f.write("%s\t1\t%s\t%s\tversus\t3\t\n" % (name, symbology, data))
    tiny = os.path.join(folder, "tiny.png")
    Image.new("L", (50, 50), 255).save(tiny)
    return files, tiny


def cpu_seconds(command):
    """User + system seconds of the whole process (and its children), and its output."""
    child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = child.stdout.read()
    _, _, usage = os.wait4(child.pid, 0)
    child.returncode = 0
    return usage.ru_utime + usage.ru_stime, out


def reads_by_file(kind, out):
    """{file basename: [(type, text)]} from one call's output."""
    reads = {}
    text = out.decode("utf-8", "replace")
    if kind == "barscan":
        for line in text.splitlines():
            record = json.loads(line) if line.strip() else {}
            if "type" in record:
                reads.setdefault(os.path.basename(record["file"]), []).append(
                    (TYPE_NAMES["barscan"].get(record["type"], record["type"]), record["text"]))
    elif kind == "zxing":
        # "FILE FORMAT \"TEXT\"" per symbol.
        for line in text.splitlines():
            m = re.match(r'^(\S+) (.+?) "(.*)"$', line)
            if m:
                reads.setdefault(os.path.basename(m.group(1)), []).append(
                    (ZXING_NAMES.get(m.group(2), m.group(2)), m.group(3)))
    else:
        # zbarimg --xml: symbols within their source.
        for source, body in re.findall(r"<source href='([^']*)'>(.*?)</source>", text, re.S):
            for kind_name, data in re.findall(r"<symbol type='([^']*)'.*?<data><!\[CDATA\[(.*?)\]\]></data>", body, re.S):
                reads.setdefault(os.path.basename(source), []).append((ZBAR_NAMES.get(kind_name, kind_name), data))
    return reads


def score_reads(pages, reads):
    """(found, symbols, false reads) of the reads against the manifest's pages."""
    found = symbols = false = 0
    for page in pages:
        symbols += len(page.symbols)
        taken = set()
        for read_type, text in reads.get(os.path.basename(page.file), []):
            i = manifest.match(page, read_type, text, taken)
            if i is None:
                false += 1
            elif i not in taken:
                taken.add(i)
        found += len(taken)
    return found, symbols, false


def versus(args):
    barscan = os.path.join(args.build, "cli", "barscan")
    if not os.path.exists(barscan):
        sys.exit("%s is missing: build the project first" % barscan)
    readers = {"barscan": ("barscan", [barscan, "--format", "json"] + args.barscan_args.split())}
    if os.access(args.zxing, os.X_OK):
        readers["zxing-cpp"] = ("zxing", [args.zxing, "-1", "-formats", ZXING_NEWEST_FORMATS])
    if shutil.which("zbarimg"):
        readers["ZBar"] = ("zbar", ["zbarimg", "-q", "--xml", "--nodbus"])
    peers = [r for r in readers if r != "barscan"]
    folder = tempfile.mkdtemp(prefix="decode-bench-")
    try:
        files, tiny = render_versus_pages(folder, args.pages)
        page_manifest = manifest.load(folder)
        photos = sorted(os.path.join(args.photos, f) for f in os.listdir(args.photos)
                        if f.lower().endswith((".png", ".jpg", ".jpeg", ".gif", ".bmp")))
        def pages_of(paths):
            names = {os.path.basename(p) for p in paths}
            return [page for page in page_manifest if page.file in names]

        cases = [("photos, one process", [photos], manifest.load(args.photos)),
                 ("degraded A4, per file", [[p] for p in files["degraded"]], pages_of(files["degraded"])),
                 ("salt-and-pepper A4, per file", [[p] for p in files["salt"]], pages_of(files["salt"])),
                 ("50 x 50 white PNG", [[tiny]], [])]
        print("barscan %s against %s; CPU seconds of whole processes, A B C A B C ..., %d runs, %d cores" %
              (args.barscan_args or "defaults", ", ".join(peers), args.rounds, os.cpu_count() or 0))
        print("| case | " + " | ".join("barscan / %s" % p for p in peers) + " | found (false reads): " +
              ", ".join(readers) + " |")
        print("|---|" + "---|" * len(peers) + "---|")
        for name, calls, pages in cases:
            ratios = {p: [] for p in peers}
            reads = {r: {} for r in readers}
            for call in calls:
                times = {r: [] for r in readers}
                for _ in range(args.rounds):
                    for r, (kind, argv) in readers.items():
                        seconds, out = cpu_seconds(argv + call)
                        times[r].append(seconds)
                        reads[r] = {**reads[r], **reads_by_file(kind, out)}
                for p in peers:
                    ratios[p].append(statistics.median(a / b for a, b in zip(times["barscan"], times[p])))
            cells = ["%.2f" % statistics.median(ratios[p]) for p in peers]
            scores = []
            for r in readers:
                found, symbols, false = score_reads(pages, reads[r])
                scores.append("%d/%d (%d)" % (found, symbols, false) if pages else "-")
            print("| %s | %s | %s |" % (name, " | ".join(cells), ", ".join(scores)))
        print("goals against zxing-cpp: at most 0.5 on photos and pages, at most 1.0 on the tiny PNG")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build", help="the build folder with cli/barscan and bench/decode_time")
    parser.add_argument("--pages", type=int, default=10, help="pages of each kind")
    parser.add_argument("--rounds", type=int, default=7, help="runs of each command on each file")
    parser.add_argument("--barscan-args", default="", help="options for barscan (default: its own defaults)")
    parser.add_argument("--without-barcode", action="store_true",
                        help="also pages without a barcode: blank, printed text, photo-like")
    parser.add_argument("--versus", action="store_true",
                        help="CPU time against the newest zxing-cpp and ZBar: photos, degraded and "
                             "salt-and-pepper A4 pages, a tiny PNG")
    parser.add_argument("--photos", default="/work/shared/corpus/photos-dev",
                        help="with --versus: a folder of photos with a manifest.tsv, read in one call")
    parser.add_argument("--zxing", default=ZXING_NEWEST, help="with --versus: the newest zxing-cpp reader")
    args = parser.parse_args()
    if args.versus:
        return versus(args)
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
