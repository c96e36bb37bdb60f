#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Runs grey_scan over a folder with a manifest (manifest.tsv: file, page,
# symbology, expected, condition) and prints found / false reads per symbology.
"""usage: grey_corpus.py SCANNER FOLDER [--misses] [--only SYMBOLOGY,...] [-- scanner options]

SCANNER is grey_scan, or peer_scan.py with the peer's name after --."""
import collections
import os
import subprocess
import sys

EAN_FAMILY = {"EAN13", "UPCA", "UPCE", "EAN8"}
# A reported type that may stand for an expected symbology.
SAME_KIND = {"EAN13": EAN_FAMILY, "UPCA": EAN_FAMILY, "UPCE": EAN_FAMILY, "EAN8": EAN_FAMILY,
             "CODE128": {"CODE128"}, "CODE39": {"CODE39"}, "ITF": {"CODE25"}, "CODABAR": {"CODABAR"}}
CODABAR_ALT = {"A": "T", "B": "N", "C": "*", "D": "E"}


def upce_expansion(eight):
    s, d, check = eight[0], eight[1:7], eight[7]
    last = d[5]
    if last in "012":
        body = d[0:2] + last + "0000" + d[2:5]
    elif last == "3":
        body = d[0:3] + "00000" + d[3:5]
    elif last == "4":
        body = d[0:4] + "00000" + d[4]
    else:
        body = d[0:5] + "0000" + last
    return s + body + check


def accepted(symbology, expected):
    """The text forms a read of this symbol may take."""
    if symbology == "EAN13":
        return {expected, expected[:12]}
    if symbology == "UPCA":
        return {expected, expected[:11], "0" + expected, "0" + expected[:11]}
    if symbology == "UPCE":
        a = upce_expansion(expected)
        return {expected, a, a[:11], "0" + a, "0" + a[:11]}
    if symbology == "CODABAR":
        forms = {expected, expected[1:-1]}
        start, stop, data = expected[0].upper(), expected[-1].upper(), expected[1:-1]
        for a in (start, CODABAR_ALT.get(start, start)):
            for b in (stop, CODABAR_ALT.get(stop, stop)):
                forms.add(a + data + b)
                forms.add(a.lower() + data + b.lower())
        return forms
    return {expected}


def unescape(text):
    return bytes(text, "latin-1").decode("unicode_escape").encode("latin-1").decode("latin-1")


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    scanner, folder = argv[1], argv[2]
    rest = argv[3:]
    extra = []
    if "--" in rest:
        extra = rest[rest.index("--") + 1:]
        rest = rest[:rest.index("--")]
    show_misses = "--misses" in rest
    only = None
    if "--only" in rest:
        only = set(rest[rest.index("--only") + 1].split(","))

    expected = collections.defaultdict(list)  # file -> [(symbology, text)]
    with open(os.path.join(folder, "manifest.tsv"), encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if len(cols) < 4 or cols[0] == "file":
                continue
            expected[cols[0]].append((cols[2], cols[3]))
    files = sorted(expected)
    run = subprocess.run([scanner] + extra + [os.path.join(folder, f) for f in files], capture_output=True,
                         text=True, encoding="latin-1", timeout=1800)
    if run.returncode not in (0, 1):
        print("warning: %s ended with status %d; later files may be missing" % (scanner, run.returncode))
    out = run.stdout
    reads = collections.defaultdict(list)
    times = {}
    for line in out.splitlines():
        if line.startswith("# "):
            parts = line[2:].rsplit(" ", 2)
            if len(parts) == 3 and parts[1].startswith("ms="):
                times[os.path.basename(parts[0])] = float(parts[1][3:])
        elif line.startswith("R\t"):
            cols = line.split("\t")
            reads[os.path.basename(cols[1])].append((cols[2], unescape(cols[3]), int(cols[4])))

    found = collections.Counter()
    total = collections.Counter()
    false = collections.Counter()
    misses = []
    for name in files:
        symbols = [s for s in expected[name] if s[0] != "NONE"]
        matched = set()
        for rtype, text, lines in reads[name]:
            hit = False
            for i, (sym, exp) in enumerate(symbols):
                if rtype in SAME_KIND.get(sym, set()) and text in accepted(sym, exp):
                    matched.add(i)
                    hit = True
            if not hit:
                false[rtype] += 1
                misses.append("FALSE %s %s %r (%d lines)" % (name, rtype, text, lines))
        for i, (sym, exp) in enumerate(symbols):
            if only and sym not in only:
                continue
            total[sym] += 1
            if i in matched:
                found[sym] += 1
            else:
                misses.append("MISS  %s %s %s" % (name, sym, exp))
    for sym in sorted(total):
        print("%-8s found %3d of %3d" % (sym, found[sym], total[sym]))
    print("%-8s found %3d of %3d" % ("all", sum(found.values()), sum(total.values())))
    print("false reads: %d %s" % (sum(false.values()), dict(false)))
    none_files = [n for n in files if all(s[0] == "NONE" for s in expected[n])]
    print("false reads on files without a barcode: %d" % sum(len(reads[n]) for n in none_files))
    if times:
        ms = sorted(times.values())
        print("time per file: median %.1f ms, max %.1f ms, total %.0f ms" % (ms[len(ms) // 2], ms[-1], sum(ms)))
    if show_misses:
        print("\n".join(misses))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
