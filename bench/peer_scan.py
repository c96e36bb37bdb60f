#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Runs a peer reader (zbarimg or ZXingReader) over files and prints its
# results in grey_scan's format, so grey_corpus.py can score the peers too.
"""usage: peer_scan.py zbar|zxing FILE..."""
import subprocess
import sys
import time

TYPES = {"EAN-13": "EAN13", "UPC-A": "UPCA", "UPC-E": "UPCE", "EAN-8": "EAN8", "CODE-128": "CODE128",
         "Code128": "CODE128", "CODE-39": "CODE39", "Code39": "CODE39", "I2/5": "CODE25", "ITF": "CODE25",
         "Codabar": "CODABAR", "CODABAR": "CODABAR"}


def escaped(text):
    return "".join(c if 0x21 <= ord(c) <= 0x7e and c != "\\" else "\\x%02x" % (ord(c) & 0xff) for c in text)


def zbar(path):
    out = subprocess.run(["zbarimg", "-q", "--nodbus", path], capture_output=True, timeout=120).stdout
    results = []
    for line in out.decode("latin-1").splitlines():
        if ":" in line:
            kind, text = line.split(":", 1)
            results.append((TYPES.get(kind, kind), text))
    return results


def zxing(path):
    out = subprocess.run(["ZXingReader", "-noscale", path], capture_output=True, timeout=120).stdout
    results, text = [], None
    for line in out.decode("latin-1").splitlines():
        if line.startswith("Text:"):
            text = line.split(":", 1)[1].strip()
            if text.startswith('"') and text.endswith('"'):
                text = text[1:-1]
        elif line.startswith("Format:") and text is not None:
            kind = line.split(":", 1)[1].strip()
            results.append((TYPES.get(kind, kind), text))
            text = None
    return results


def main(argv):
    if len(argv) < 3 or argv[1] not in ("zbar", "zxing"):
        print(__doc__, file=sys.stderr)
        return 2
    reader = zbar if argv[1] == "zbar" else zxing
    for path in argv[2:]:
        t0 = time.monotonic()
        results = reader(path)
        ms = (time.monotonic() - t0) * 1000.0
        print("# %s ms=%.2f results=%d" % (path, ms, len(results)))
        for kind, text in results:
            print("R\t%s\t%s\t%s\t1\t0,0,0,0\t0\t0" % (path, kind, escaped(text)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
