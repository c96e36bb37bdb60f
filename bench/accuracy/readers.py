# SPDX-License-Identifier: Apache-2.0
# The readers a benchmark compares: how each is called on one image file, how
# its output is parsed into (type, text) reads, and its type names mapped to
# the manifest's (CODABAR, CODE128, CODE39, EAN13, EAN8, ITF, UPCA, UPCE, CODE93,
# DATABAR, DATABAR_LIMITED, DATABAR_EXPANDED).
import json
import os
import shlex
import shutil

# ZXingReader: every one-dimensional format it knows.
ZXING_FORMATS = "Codabar,Code39,Code93,Code128,DataBar,DataBarExpanded,DataBarLimited,EAN-8,EAN-13,ITF,UPC-A,UPC-E"
# zbarimg: every one-dimensional symbology on, nothing else (no ISBN rewriting).
ZBAR_SYMBOLOGIES = ("ean8", "ean13", "upca", "upce", "i25", "codabar", "code39", "code93", "code128",
                    "databar", "databar-exp")

TYPE_NAMES = {
    "barscan": {"CODE25": "ITF"},
    "zxing": {"Codabar": "CODABAR", "Code39": "CODE39", "Code93": "CODE93", "Code128": "CODE128",
              "EAN-8": "EAN8", "EAN-13": "EAN13", "ITF": "ITF", "UPC-A": "UPCA", "UPC-E": "UPCE",
              "DataBar": "DATABAR", "DataBar Omni": "DATABAR", "DataBar Stacked": "DATABAR",
              "DataBar Stacked Omni": "DATABAR", "DataBar Truncated": "DATABAR",
              "DataBarExpanded": "DATABAR_EXPANDED", "DataBar Expanded": "DATABAR_EXPANDED",
              "DataBar Expanded Stacked": "DATABAR_EXPANDED", "DataBarLimited": "DATABAR_LIMITED",
              "DataBar Limited": "DATABAR_LIMITED",
              # The newest zxing-cpp's symbology names (its formats name variants: Code 32 ...).
              "Code 39": "CODE39", "Code 93": "CODE93", "Code 128": "CODE128", "Telepen": "TELEPEN"},
    "zbar": {"Codabar": "CODABAR", "CODE-39": "CODE39", "CODE-93": "CODE93", "CODE-128": "CODE128",
             "EAN-8": "EAN8", "EAN-13": "EAN13", "I2/5": "ITF", "UPC-A": "UPCA", "UPC-E": "UPCE",
             "DataBar": "DATABAR", "DataBar-Exp": "DATABAR_EXPANDED"},
}


class Reader:
    """One reader: a name for the tables, a kind (barscan, zxing, zbar) and its command line."""

    def __init__(self, name, kind, argv):
        self.name, self.kind, self.argv = name, kind, argv

    def command(self, path):
        if self.kind == "barscan":
            return self.argv[:1] + ["--format", "json", "--no-progress", "--jobs", "1"] + self.argv[1:] + [path]
        if self.kind == "zxing":
            return self.argv[:1] + ["-format", ZXING_FORMATS] + self.argv[1:] + [path]
        enable = [f"-S{s}.enable" for s in ZBAR_SYMBOLOGIES]
        return self.argv[:1] + ["-q", "--nodbus", "-Sdisable"] + enable + self.argv[1:] + [path]

    def parse(self, stdout, returncode):
        """(reads, error): reads as (type, text) pairs; error a short text when the run failed."""
        parser = {"barscan": _parse_barscan, "zxing": _parse_zxing, "zbar": _parse_zbar}[self.kind]
        reads, error = parser(stdout, returncode)
        names = TYPE_NAMES[self.kind]
        return [(names.get(t, t), text) for t, text in reads], error


def _parse_barscan(stdout, returncode):
    reads, error = [], None
    for line in stdout.decode("utf-8", "replace").splitlines():
        if not line.strip():
            continue
        record = json.loads(line)
        if "error" in record:
            error = record["error"]
        elif "type" in record:
            reads.append((record["type"], record["text"]))
    if returncode not in (0, 4) and error is None:
        error = f"exit status {returncode}"
    return reads, error


def _parse_zxing(stdout, returncode):
    # Blocks of "Key:  value" lines per symbol; the text in quotes after "Text:".
    reads, kind = [], None
    text = None
    for line in stdout.decode("utf-8", "replace").splitlines():
        key, _, value = line.partition(":")
        value = value.strip()
        if key == "Text":
            text = value[1:-1] if len(value) >= 2 and value[0] == value[-1] == '"' else value
        elif key == "Format" and text is not None:
            kind = value
            reads.append((kind, text))
            text = None
        elif key == "Symbology" and reads and reads[-1][0] not in TYPE_NAMES["zxing"]:
            # The newest zxing-cpp names a variant as its format (Code 32,
            # Code 39 Extended) and the symbology on the next line.
            reads[-1] = (value, reads[-1][1])
    error = None if returncode == 0 else f"exit status {returncode}"
    return reads, error


def _parse_zbar(stdout, returncode):
    # TYPE:TEXT per symbol; exit status 4 means no symbol found.
    reads = []
    for line in stdout.decode("utf-8", "replace").splitlines():
        kind, sep, text = line.partition(":")
        if sep:
            reads.append((kind, text))
    error = None if returncode in (0, 4) else f"exit status {returncode}"
    return reads, error


def kind_of(program):
    base = os.path.basename(program)
    if "ZXingReader" in base or "zxing-reader" in base:
        return "zxing"
    if "zbarimg" in base:
        return "zbar"
    return "barscan"


def parse_reader(value):
    """A --reader value, NAME=COMMAND [ARGS...], as a Reader (the kind from the program's name)."""
    name, sep, command = value.partition("=")
    if not sep or not name or not command.strip():
        raise ValueError(f"--reader wants NAME=COMMAND, got {value!r}")
    argv = shlex.split(command)
    return Reader(name, kind_of(argv[0]), argv)


def installed(reader):
    return shutil.which(reader.argv[0]) is not None or os.access(reader.argv[0], os.X_OK)


# The newest zxing-cpp, where it is installed beside its libraries.
NEWEST_ZXING = "/opt/zxing-cpp/bin/zxing-reader"


def peers():
    """The peers: the newest zxing-cpp with its defaults where installed (else ZXingReader
    without downscaling, as the corpus figures ran it), and ZBar."""
    if os.access(NEWEST_ZXING, os.X_OK):
        zxing = Reader("zxing-cpp", "zxing", [NEWEST_ZXING])
    else:
        zxing = Reader("zxing-cpp", "zxing", ["ZXingReader", "-noscale"])
    return [zxing, Reader("zbar", "zbar", ["zbarimg"])]
