#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Tests of the barscan executable: output on the bundled samples in every
# format, inputs, reader options, bad arguments, unreadable files, exit codes
# and batches in parallel. Images beyond the samples are drawn with zint.
import argparse
import base64
import csv
import io
import json
import os
import pty
import re
import select
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

BARSCAN = ""
ROOT = ""
SAMPLES = ""

# Where make_samples.py puts the barcode: 40 pixels in from the top-left
# corner of a 600 x 360 page (the rotated page is 360 x 600).
MARGIN = 40


def run(args, stdin=None, cwd=None):
    """Runs barscan; returns (exit code, stdout, stderr) with text decoded as UTF-8."""
    proc = subprocess.run([BARSCAN] + args, input=stdin, cwd=cwd, capture_output=True, timeout=300)
    return proc.returncode, proc.stdout.decode("utf-8"), proc.stderr.decode("utf-8")


def run_bytes(args):
    """Runs barscan; returns (exit code, stdout as bytes)."""
    proc = subprocess.run([BARSCAN] + args, capture_output=True, timeout=300)
    return proc.returncode, proc.stdout


def expected_lines():
    with open(os.path.join(SAMPLES, "expected.txt"), encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]


def samples_kit():
    """The zint and PNG helpers of scripts/make_samples.py."""
    sys.path.insert(0, os.path.join(ROOT, "scripts"))
    import make_samples
    return make_samples


def need(*tools):
    for tool in tools:
        if shutil.which(tool) is None:
            raise unittest.SkipTest("%s is not installed" % tool)


def sample(name):
    return os.path.join(SAMPLES, name)


def zint(directory, name, symbology, data, *extra):
    if shutil.which("zint") is None:
        raise unittest.SkipTest("zint is not installed")
    path = os.path.join(directory, name)
    subprocess.run(["zint", "-b", symbology, "-d", data, "-o", path] + list(extra), check=True,
                   capture_output=True)
    return path


class SamplesTest(unittest.TestCase):
    """barscan on samples/ prints what samples/expected.txt lists, in all three formats."""

    def test_text_output_matches_expected(self):
        code, out, err = run(["samples/"], cwd=ROOT)
        self.assertEqual(out.splitlines(), expected_lines(), err)
        self.assertEqual(code, 4, "blank.png holds no barcode")
        self.assertEqual(err, "")

    def test_json_lines_parse_and_match_text(self):
        code, out, _ = run(["--format", "json", "samples/"], cwd=ROOT)
        self.assertEqual(code, 4)
        records = [json.loads(line) for line in out.splitlines()]
        barcodes = [r for r in records if "type" in r]
        self.assertEqual(["%s:%d:%s:%s" % (r["file"], r["page"], r["type"], r["text"]) for r in barcodes],
                         expected_lines())
        for r in barcodes:
            # Keys of later versions come after the first ones; gs1 only where there is one.
            self.assertEqual(list(r), ["file", "page", "type", "text", "rectangle", "direction", "identifier"] +
                             (["gs1"] if "gs1" in r else []) + ["bytes", "version"])
            self.assertEqual(set(r["rectangle"]), {"x", "y", "width", "height"})
            self.assertEqual(base64.b64decode(r["bytes"]).decode("latin-1"), r["text"])
        self.assertEqual({r["type"]: r["identifier"] for r in barcodes},
                         {"CODE39": "]A0", "CODE128": "]C0", "CODE25": "]I0", "EAN8": "]E4", "EAN13": "]E0",
                          "UPCA": "]E0", "UPCE": "]E0", "CODABAR": "]F0"})
        self.assertEqual({r["type"]: r["gs1"] for r in barcodes if "gs1" in r},
                         {"EAN8": "(01)00000096385074", "EAN13": "(01)05901234123457", "UPCA": "(01)00012345678905",
                          "UPCE": "(01)00012345000065"})
        self.assertIn({"file": "samples/blank.png", "pages": 1, "barcodes": 0, "version": 1}, records)

    def test_rectangles_are_in_picture_coordinates(self):
        # Every barcode sits in the top-left part of its page: a rectangle
        # measured from the bottom would land in the lower half.
        _, out, _ = run(["--format", "json", "samples/"], cwd=ROOT)
        for r in (json.loads(line) for line in out.splitlines()):
            if "type" not in r:
                continue
            box = r["rectangle"]
            with self.subTest(file=r["file"], page=r["page"]):
                self.assertGreaterEqual(box["x"], MARGIN - 2)
                self.assertGreaterEqual(box["y"], MARGIN - 2)
                self.assertLess(box["x"], MARGIN + 40)
                self.assertGreater(box["width"] + box["height"], 100)
                vertical = r["file"].endswith("rotated.png")
                if not vertical:
                    self.assertLess(box["y"] + box["height"], 180)
                self.assertIn(r["direction"], ("top-to-bottom", "bottom-to-top") if vertical
                              else ("left-to-right", "right-to-left"))

    def test_csv_has_header_and_one_row_per_barcode(self):
        code, out, _ = run(["--format", "csv", "samples/"], cwd=ROOT)
        self.assertEqual(code, 4)
        rows = list(csv.reader(io.StringIO(out)))
        self.assertEqual(rows[0], ["file", "page", "type", "text", "x", "y", "width", "height", "direction",
                                   "identifier", "gs1", "bytes"])
        self.assertEqual([":".join(row[:4]) for row in rows[1:]], expected_lines())
        _, out, _ = run(["--format", "json", "samples/"], cwd=ROOT)
        records = [json.loads(line) for line in out.splitlines() if '"type"' in line]
        self.assertEqual([row[9:] for row in rows[1:]],
                         [[r["identifier"], r.get("gs1", ""), r["bytes"]] for r in records])


class InputsTest(unittest.TestCase):
    """Files, folders, standard input and name lists."""

    def test_single_file_has_no_prefix_and_a_multipage_file_has_one(self):
        self.assertEqual(run([sample("code39.png")]), (0, "CODE39:BARSCAN-39\n", ""))
        code, out, _ = run([sample("multipage.tif")])
        self.assertEqual((code, out), (0, "%s:1:CODE39:PAGE-ONE\n%s:3:CODE128:Page-3\n"
                                       % (sample("multipage.tif"), sample("multipage.tif"))))

    def test_page_option_scans_one_page(self):
        self.assertEqual(run(["--page", "3", sample("multipage.tif")]), (0, "CODE128:Page-3\n", ""))
        self.assertEqual(run(["--page", "2", sample("multipage.tif")])[:2], (4, ""))
        code, out, err = run(["--page", "4", sample("multipage.tif")])
        self.assertEqual((code, out), (1, ""))
        self.assertIn("multipage.tif: has no page 4 (3 in all)", err)

    def test_json_gives_each_page_read_without_a_barcode_a_record(self):
        multipage = sample("multipage.tif")

        def kinds(args):
            code, out, _ = run(["--format", "json"] + args)
            return code, [(r.get("page"), r.get("pages"), r.get("type"), r.get("barcodes")) for r in
                          map(json.loads, out.splitlines())]
        cases = [
            ([multipage], (0, [(1, None, "CODE39", None), (2, None, None, 0), (3, None, "CODE128", None)])),
            (["--page", "2", multipage], (4, [(2, None, None, 0), (None, 1, None, 0)])),
            (["--no-multiple-read", multipage], (0, [(1, None, "CODE39", None)])),  # pages 2 and 3 not read
            ([sample("blank.png")], (4, [(None, 1, None, 0)])),  # one page: the file's record alone
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                self.assertEqual(kinds(args), expected)
        record = json.loads(run(["--format", "json", multipage])[1].splitlines()[1])
        self.assertEqual(record, {"file": multipage, "page": 2, "barcodes": 0, "version": 1})

    def test_standard_input(self):
        with open(sample("code128.png"), "rb") as f:
            image = f.read()
        self.assertEqual(run(["-"], stdin=image), (0, "CODE128:Barscan-128\n", ""))
        code, out, _ = run(["--format", "json", "-"], stdin=image)
        self.assertEqual(json.loads(out)["file"], "-")
        code, _, err = run(["-"], stdin=b"")
        self.assertEqual(code, 1)
        self.assertIn("empty", err)

    def test_standard_input_is_read_up_to_the_byte_limit(self):
        with open(sample("code128.png"), "rb") as f:
            image = f.read()
        self.assertEqual(run(["--max-file-bytes", str(len(image)), "-"], stdin=image)[0], 0)
        code, out, err = run(["--max-file-bytes", str(len(image) - 1), "--format", "json", "-"], stdin=image)
        self.assertEqual(code, 1)
        self.assertIn("more than %d bytes" % (len(image) - 1), json.loads(out)["error"])
        # An endless stream stops at the limit.
        with open("/dev/zero", "rb") as zero:
            proc = subprocess.run([BARSCAN, "--max-file-bytes", "1000000", "-"], stdin=zero,
                                  capture_output=True, timeout=60)
        self.assertEqual(proc.returncode, 1)
        self.assertIn(b"-: more than 1000000 bytes", proc.stderr)

    def test_an_empty_list_of_inputs_is_a_usage_error(self):
        with tempfile.TemporaryDirectory() as tmp:
            blank_lines = os.path.join(tmp, "list.txt")
            with open(blank_lines, "w") as f:
                f.write("\n\r\n\n")
            for args, stdin in ((["--files-from", "-"], b""), (["--files-from", blank_lines], None)):
                with self.subTest(args=args):
                    code, out, err = run(args, stdin=stdin)
                    self.assertEqual((code, out), (2, ""))
                    self.assertIn("barscan: no input files", err)

    def test_files_from_a_list_and_from_standard_input(self):
        with tempfile.TemporaryDirectory() as tmp:
            listing = os.path.join(tmp, "list.txt")
            with open(listing, "wb") as f:
                f.write(("%s\r\n\n%s\n" % (sample("ean8.png"), sample("code25.png"))).encode())
            code, out, _ = run(["--files-from", listing, sample("code39.png")])
            self.assertEqual(code, 0)
            self.assertEqual([line.split(":", 2)[2] for line in out.splitlines()],
                             ["CODE39:BARSCAN-39", "EAN8:96385074", "CODE25:1234567890"])
            code, out, _ = run(["--files-from", "-"], stdin=(sample("ean13.png") + "\n").encode())
            self.assertEqual((code, out), (0, "EAN13:5901234123457\n"))

    def test_folders_are_walked_recursively_with_the_name_filter(self):
        with tempfile.TemporaryDirectory() as tmp:
            deep = os.path.join(tmp, "a", "b")
            os.makedirs(deep)
            shutil.copy(sample("code39.png"), os.path.join(deep, "one.PNG"))
            shutil.copy(sample("code128.png"), os.path.join(tmp, "a", "two.png"))
            shutil.copy(sample("ean8.png"), os.path.join(tmp, "three.tif.bak"))
            code, out, _ = run([tmp])
            self.assertEqual(code, 0)
            self.assertEqual(out.splitlines(), [os.path.join(tmp, "a", "b", "one.PNG") + ":1:CODE39:BARSCAN-39",
                                                os.path.join(tmp, "a", "two.png") + ":1:CODE128:Barscan-128"])
            code, out, _ = run(["--include", "*.bak,one.*", tmp])
            self.assertEqual(code, 0)
            self.assertEqual([line.rsplit(":", 2)[1] for line in out.splitlines()], ["CODE39", "EAN8"])
            # A file named on the command line is scanned whatever its name.
            self.assertEqual(run([os.path.join(tmp, "three.tif.bak")]), (0, "EAN8:96385074\n", ""))
            empty = os.path.join(tmp, "empty")
            os.mkdir(empty)
            code, out, err = run([empty])
            self.assertEqual((code, out), (4, ""))
            self.assertIn("no image files", err)


    def test_a_file_reached_twice_is_read_once_where_it_first_came(self):
        with tempfile.TemporaryDirectory() as tmp:
            sub = os.path.join(tmp, "sub")
            os.mkdir(sub)
            top, deep = os.path.join(tmp, "top.png"), os.path.join(sub, "deep.png")
            shutil.copy(sample("code39.png"), top)
            shutil.copy(sample("ean8.png"), deep)
            link = os.path.join(tmp, "link.tif.bak")  # a name the folder walk leaves out
            os.symlink(top, link)
            hard = os.path.join(tmp, "hard.bak")
            os.link(deep, hard)
            missing = os.path.join(tmp, "missing.png")
            cases = [
                ([tmp, sub], [deep, top]),
                ([sub, tmp], [deep, top]),
                ([top, top, sample("ean13.png"), top], [top, sample("ean13.png")]),
                ([link, top], [link]),
                ([hard, tmp], [hard, top]),
                ([os.path.join(sub, "..", "top.png"), top], [os.path.join(sub, "..", "top.png")]),
            ]
            for args, names in cases:
                with self.subTest(args=args):
                    code, out, err = run(["--format", "json"] + args)
                    self.assertEqual((code, err), (0, ""))
                    self.assertEqual([json.loads(line)["file"] for line in out.splitlines()], names)
            # An unreadable name named twice is reported once; a second empty folder too.
            empty = os.path.join(tmp, "empty")
            os.mkdir(empty)
            code, out, err = run([missing, top, missing, empty, empty])
            self.assertEqual((code, out), (1, top + ":1:CODE39:BARSCAN-39\n"))
            self.assertEqual([line.split(":")[1].strip() for line in err.splitlines()], [missing, empty])


class OptionsTest(unittest.TestCase):
    """Reader options given on the command line reach the reader."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.full_ascii = zint(cls.tmp.name, "full_ascii.png", "EXCODE39", r"Ab\tc", "--esc")
        cls.addon = zint(cls.tmp.name, "addon.png", "UPCA", "72527270270+12345")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_options_change_what_is_read(self):
        cases = [
            # (arguments, sample, exit code, output)
            (["-s", "-code39"], "code39.png", 4, ""),
            (["-s", "ean8,code128"], "code39.png", 4, ""),
            (["-s", "code39"], "code39.png", 0, "CODE39:BARSCAN-39\n"),
            (["-s", "+upca"], "upca.png", 0, "UPCA:012345678905\n"),
            (["--check-digit"], "ean13.png", 0, "EAN13:5901234123457\n"),
            (["--check-digit", "-s", "+upca"], "upca.png", 0, "UPCA:012345678905\n"),
            (["--no-upce-expand"], "upce.png", 0, "UPCE:01234565\n"),
            (["--min-length", "11"], "code39.png", 4, ""),
            (["--max-length", "9"], "code39.png", 4, ""),
            (["--directions", "rows"], "rotated.png", 4, ""),
            (["--directions", "columns"], "rotated.png", 0, "CODE128:ROTATED-90\n"),
            (["--directions", "tb,bt"], "rotated.png", 0, "CODE128:ROTATED-90\n"),
            (["--directions", "columns"], "code39.png", 4, ""),
            (["--line-jump", "1", "--skew-tolerance", "5", "--multiple-read"], "code39.png", 0,
             "CODE39:BARSCAN-39\n"),
        ]
        for args, name, code, out in cases:
            with self.subTest(args=args, sample=name):
                self.assertEqual(run(args + [sample(name)])[:2], (code, out))

    def test_scan_rectangle_in_pixels_and_percent_from_the_top(self):
        # The barcode fills roughly x 40..350, y 40..156 of a 600 x 360 page.
        cases = [
            ("0,0,400,200", 0), ("0,200,600,160", 4), ("0%,0%,70%,50%", 0), ("0%,60%,100%,40%", 4),
            ("360,0,240,360", 4),
        ]
        for rect, code in cases:
            with self.subTest(rect=rect):
                self.assertEqual(run(["--rect", rect, sample("code39.png")])[0], code)

    def test_a_scan_rectangle_that_misses_the_page_is_a_warning_of_that_page(self):
        code, out, err = run(["--rect", "5000,400,10,10", "--summary", sample("code39.png")])
        self.assertEqual((code, out), (4, ""))
        lines = err.splitlines()
        self.assertRegex(lines[0], r"^barscan: warning: %s: page 1: the scan rectangle lies outside the page of "
                                   r"\d+ x \d+ pixels \(it starts at 5000, 400\); nothing was read$"
                         % re.escape(sample("code39.png")))
        self.assertIn(" 1 outside the scan rectangle, ", lines[1])
        # A rectangle that overlaps the page is no warning.
        self.assertEqual(run(["--rect", "0,0,5000,5000", sample("code39.png")]), (0, "CODE39:BARSCAN-39\n", ""))

    def test_full_ascii_conversion_by_default(self):
        for args in ([], ["--full-ascii"], ["--engine-defaults", "--full-ascii"]):
            with self.subTest(args=args):
                self.assertEqual(run(args + [self.full_ascii]), (0, "CODE39:Ab\\x09c\n", ""))
        for args in (["--no-full-ascii"], ["--engine-defaults"], ["--full-ascii", "--engine-defaults"]):
            with self.subTest(args=args):
                self.assertEqual(run(args + [self.full_ascii]), (0, "CODE39:A+B$I+C\n", ""))
        code, out, _ = run(["--format", "json", self.full_ascii])
        self.assertEqual(json.loads(out)["text"], "Ab\tc")
        # A text that is not in the full-ASCII form stays as read.
        self.assertEqual(run([sample("code39.png")]), (0, "CODE39:BARSCAN-39\n", ""))

    def test_codabar_start_and_stop_as_printed_by_default(self):
        for args, out in (([], "A40156B"), (["--codabar-as-printed"], "A40156B"),
                          (["--engine-defaults", "--codabar-as-printed"], "A40156B"),
                          (["--no-codabar-as-printed"], "a40156n"), (["--engine-defaults"], "a40156n"),
                          (["--no-try-harder"], "A40156B")):
            with self.subTest(args=args):
                self.assertEqual(run(args + [sample("codabar.png")]), (0, "CODABAR:%s\n" % out, ""))

    def test_code93_by_default_with_its_full_ascii(self):
        # zint draws no quiet zones: the symbol's end bars touch the picture's edges.
        code93 = zint(self.tmp.name, "code93.png", "CODE93", r"Code\t93", "--esc")
        for args, out in (([], "CODE93:Code\\x0993\n"), (["-s", "code93"], "CODE93:Code\\x0993\n"),
                          (["--no-full-ascii"], "CODE93:Code\\x0993\n"), (["-s", "-code93"], ""),
                          (["--no-try-harder"], ""), (["--engine-defaults", "--try-harder"], ""),
                          (["--engine-defaults", "--try-harder", "-s", "+code93"], "CODE93:Code\\x0993\n")):
            with self.subTest(args=args):
                self.assertEqual(run(args + [code93])[:2], (0 if out else 4, out))
        code, out, _ = run(["--format", "json", code93])
        self.assertEqual((json.loads(out)["type"], json.loads(out)["text"]), ("CODE93", "Code\t93"))

    def test_databar_limited_by_default(self):
        limited = zint(self.tmp.name, "limited.png", "DBAR_LTD", "0950110153000")
        for args, out in (([], "DATABAR_LIMITED:0109501101530003\n"), (["-s", "-databar_limited"], ""),
                          (["--engine-defaults", "--try-harder"], ""),
                          (["--engine-defaults", "--try-harder", "-s", "+databar_limited"],
                           "DATABAR_LIMITED:0109501101530003\n")):
            with self.subTest(args=args):
                self.assertEqual(run(args + [limited])[:2], (0 if out else 4, out))

    def test_telepen_asked_for_by_name(self):
        # Alpha and Numeric, drawn by zint without quiet zones.
        alpha = zint(self.tmp.name, "telepen.png", "TELEPEN", "Book 42")
        numeric = zint(self.tmp.name, "telepen_num.png", "TELEPEN_NUM", "31415")
        for args, path, out in (([], alpha, ""), (["-s", "+telepen"], alpha, "TELEPEN:Book 42\n"),
                                (["-s", "telepen"], numeric, "TELEPEN:031415\n"),
                                (["--no-try-harder", "-s", "+telepen"], alpha, "")):
            with self.subTest(args=args, path=path):
                self.assertEqual(run(args + [path])[:2], (0 if out else 4, out))
        # The identifier names the form read: ASCII ]B0, Numeric ]B1, and
        # the mixed forms a DLE shift makes (bytes 39 and 61 are "12" "34").
        numeric_ascii = zint(self.tmp.name, "telepen_na.png", "TELEPEN", "'=\\x10AB", "--esc")
        ascii_numeric = zint(self.tmp.name, "telepen_an.png", "TELEPEN", "\\x01A\\x10'=", "--esc")
        for path, text, identifier in ((alpha, "Book 42", "]B0"), (numeric, "031415", "]B1"),
                                       (numeric_ascii, "1234AB", "]B2"), (ascii_numeric, "\x01A1234", "]B4")):
            code, out, _ = run(["-s", "telepen", "--format", "json", path])
            record = json.loads(out)
            self.assertEqual((record["type"], record["text"], record["identifier"]), ("TELEPEN", text, identifier))
            self.assertNotIn("msi_check", record)

    def test_code11_msi_and_plessey_asked_for_by_name(self):
        code11 = zint(self.tmp.name, "code11.png", "CODE11", "123-45", "--scale=2", "-w", "10")
        msi = zint(self.tmp.name, "msi.png", "MSI_PLESSEY", "80523", "--vers=2", "--scale=2", "-w", "10")
        for args, out in (([code11], ""), (["-s", "+code11", code11], "CODE11:123-45\n"),
                          ([msi], ""), (["-s", "+msi", msi], "MSI:805234\n"),
                          (["-s", "+msi", "--msi-check", "mod10mod10", msi], "MSI:80523\n"),
                          (["-s", "+msi", "--msi-check", "mod11", msi], "")):
            with self.subTest(args=args):
                self.assertEqual(run(args)[:2], (0 if out else 4, out))
        plessey = zint(self.tmp.name, "plessey.png", "PLESSEY", "0123ABCD", "--scale=2", "-w", "10")
        self.assertEqual(run(["-s", "+plessey", plessey])[:2], (0, "PLESSEY:0123ABCD\n"))
        self.assertEqual(run([plessey])[:2], (4, ""))
        code, out, _ = run(["-s", "+code11,+msi", "--format", "json", code11])
        self.assertEqual(json.loads(out)["identifier"], "]H3")
        self.assertNotIn("msi_check", json.loads(out))
        # The check that fitted, as --msi-check names it: with any, mod 10
        # (the symbol's first check digit kept in the text).
        for args, text, check in (([], "805234", "mod10"), (["--msi-check", "mod10mod10"], "80523", "mod10mod10")):
            code, out, _ = run(["-s", "+msi", "--format", "json"] + args + [msi])
            record = json.loads(out)
            self.assertEqual((record["text"], record["identifier"], record["msi_check"]), (text, "]M1", check))
        self.assertEqual(run(["--msi-check", "mod12", msi])[0], 2)

    def test_pharmacode_asked_for_by_name(self):
        # 54321 at 3-pixel modules with 16 modules of white on each side.
        pharma = zint(self.tmp.name, "pharma.png", "PHARMA", "54321", "--scale=1.5", "-w", "16")
        short = zint(self.tmp.name, "pharma999.png", "PHARMA", "999", "--scale=1.5", "-w", "16")
        narrow = zint(self.tmp.name, "pharma127.png", "PHARMA", "127", "--scale=1.5", "-w", "16")
        bare = zint(self.tmp.name, "pharma_bare.png", "PHARMA", "54321", "--scale=1.5")
        for args, out in (([pharma], ""), (["-s", "+pharmacode", pharma], "PHARMACODE:54321\n"),
                          (["-s", "all", pharma], "PHARMACODE:54321\n"),
                          (["--no-try-harder", "-s", "+pharmacode", pharma], ""),
                          # Read against its bars' order where only that way is left.
                          (["-s", "pharmacode", "--directions", "rl", pharma], "PHARMACODE:42516\n"),
                          # Three digits need a least length of 3.
                          (["-s", "pharmacode", short], ""), (["-s", "pharmacode", "--min-length", "3", short],
                                                             "PHARMACODE:999\n"),
                          # Bars of one width, and bars without a quiet zone, are never reported.
                          (["-s", "pharmacode", "--min-length", "1", narrow], ""),
                          (["-s", "pharmacode", bare], "")):
            with self.subTest(args=args):
                self.assertEqual(run(args)[:2], (0 if out else 4, out))
        code, out, _ = run(["-s", "pharmacode", "--format", "json", pharma])
        record = json.loads(out)
        self.assertEqual((record["type"], record["text"], record["identifier"]), ("PHARMACODE", "54321", ""))

    def test_addon_modes_and_json_key(self):
        cases = [
            ([], "UPCA:72527270270312345\n"),
            (["--addon", "read"], "UPCA:72527270270312345\n"),
            (["--addon", "ignore"], "UPCA:725272702703\n"),
            (["--addon", "require"], "UPCA:72527270270312345\n"),
            (["--no-check-digit"], "UPCA:7252727027012345\n"),
            # The reader class has no add-ons; --addon after --engine-defaults still applies
            # (the grey-level reader reads them, with --try-harder).
            (["--engine-defaults"], "EAN13:072527270270\n"),
            (["--engine-defaults", "--try-harder", "--addon", "read"], "EAN13:07252727027012345\n"),
            (["--no-multiple-read", "--addon", "require"], "UPCA:72527270270312345\n"),
        ]
        for args, out in cases:
            with self.subTest(args=args):
                self.assertEqual(run(args + [self.addon])[:2], (0, out))
        self.assertEqual(run(["--addon", "require", sample("ean13.png"), sample("code39.png")])[:2],
                         (4, sample("code39.png") + ":1:CODE39:BARSCAN-39\n"))
        code, out, _ = run(["--format", "json", self.addon, sample("ean13.png")])
        lines = [json.loads(line) for line in out.splitlines()]
        self.assertEqual([list(line) for line in lines],
                         [["file", "page", "type", "text", "rectangle", "direction", "identifier", "gs1", "bytes",
                           "addon", "version"],
                          ["file", "page", "type", "text", "rectangle", "direction", "identifier", "gs1", "bytes",
                           "version"]])
        self.assertEqual((lines[0]["text"], lines[0]["addon"]), ("72527270270312345", "12345"))
        self.assertEqual((lines[0]["identifier"], lines[0]["gs1"]), ("]E3", "(01)00725272702703"))

    def test_pixel_limit_reaches_the_decoder(self):
        # code39.png is 600 x 360 = 216000 pixels.
        self.assertEqual(run(["--max-pixels", "216000", sample("code39.png")])[0], 0)
        self.assertEqual(run(["--max-pixels", "0", sample("code39.png")])[0], 0)
        code, out, err = run(["--max-pixels", "215999", sample("code39.png"), self.full_ascii])
        self.assertEqual((code, out.splitlines()), (1, [self.full_ascii + ":1:CODE39:Ab\\x09c"]))
        self.assertIn("600 x 360 pixels is over the limit of 215999 pixels", err)

    def test_trace_log_is_appended(self):
        log = os.path.join(self.tmp.name, "trace.log")
        self.assertEqual(run(["--log", log, sample("code39.png")])[0], 0)
        first = os.path.getsize(log)
        self.assertGreater(first, 0)
        self.assertEqual(run(["--log", log, "-j", "4", sample("code39.png"), sample("ean8.png")])[0], 0)
        self.assertGreater(os.path.getsize(log), first)

    def test_help_shows_defaults_and_exit_codes(self):
        code, out, _ = run(["--help"])
        self.assertEqual(code, 0)
        for text in ("--line-jump", "=9", "--skew-tolerance", "--min-length", "=4", "--max-length", "=99",
                     "--color-threshold", "=128", "--symbologies LIST=code39,code128,code25,ean8,ean13,upca,upce,codabar,code93",
                     "--directions LIST=all", "--rect", "--log", "--full-ascii", "--jobs", "--summary",
                     "Exit status", "origin at its top-left corner", "--engine-defaults",
                     "--max-pixels N:INT in [0 - 9223372036854775807]=300000000", "--pdf-dpi N:INT in [20 - 2400]=300",
                     "raw   the texts alone"):
            self.assertIn(text, out)
        for flag, state in (("--multiple-read", "on"), ("--try-harder", "on"), ("--check-digit", "on"),
                            ("--upce-expand", "off")):
            self.assertRegex(out, r"\n  %s,--no-%s\s[^\n]*\n?[^\n]*\[default: %s\]\n" % (flag, flag[2:], state))
        # The core count is this machine's, not the one the help or the manual page was made on.
        self.assertIn("-j,--jobs N:UINT in [1 - 1024]=the number of cores", out)
        self.assertNotRegex(out, r"--no-[a-z0-9-]+\{")
        code, out, _ = run(["--version"])
        self.assertEqual(code, 0)
        self.assertRegex(out, r"^barscan \d+\.\d+\.\d+\n$")


class BadArgumentsTest(unittest.TestCase):
    """Bad values are refused with exit code 2 before anything is scanned."""

    def test_refused_arguments(self):
        good = sample("code39.png")
        cases = [
            (["--line-jump", "0", good], "--line-jump"),
            (["--skew-tolerance", "6", good], "--skew-tolerance"),
            (["--symbologies", "code49", good], "unknown symbology 'code49'"),
            (["-s", "+upca,codabar", good], "not both"),
            (["-s", "-all", good], "no symbology left"),
            (["--rect", "1,2,3", good], "four values"),
            (["--rect", "1,2,0,5", good], "greater than 0"),
            (["--rect", "10%,2,3,4", good], "not a mix"),
            (["--rect", "a,b,c,d", good], "'a'"),
            (["--rect", "-1,0,5,5", good], "'-1'"),
            (["--rect", "0%,0%,150%,10%", good], "0 to 100"),
            (["--directions", "up", good], "unknown direction 'up'"),
            (["--directions", "16", good], "1 to 15"),
            (["--format", "xml", good], "unknown format 'xml'"),
            (["--jobs", "0", good], "--jobs"),
            (["--color-threshold", "256", good], "--color-threshold"),
            (["--min-length", "10", "--max-length", "5", good], "--min-length"),
            (["--line-jump", "x", good], "--line-jump"),
            (["--no-such-option", good], "no-such-option"),
            ([], "nothing to scan"),
            (["-", "--files-from", "-"], "only once"),
            (["--log", "/nonexistent-folder/trace.log", good], "trace log"),
            (["--files-from", "/nonexistent-folder/list.txt"], "list.txt"),
            (["--pdf-dpi", "10", good], "--pdf-dpi"),
            (["--pdf-dpi", "2401", good], "--pdf-dpi"),
            (["--max-pixels", "-1", good], "--max-pixels"),
            (["--raw", "-f", "csv", good], "different formats"),
            (["--addon", "always", good], "--addon"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                code, out, err = run(args)
                self.assertEqual(code, 2)
                self.assertEqual(out, "")
                self.assertIn(message, err)


class UnreadableTest(unittest.TestCase):
    """Files that cannot be read are reported with name and reason; the batch goes on."""

    def test_unreadable_files_are_reported_and_skipped(self):
        with tempfile.TemporaryDirectory() as tmp:
            text = os.path.join(tmp, "notes.png")
            with open(text, "w") as f:
                f.write("not an image\n")
            truncated = os.path.join(tmp, "cut.png")
            with open(sample("code39.png"), "rb") as f:
                data = f.read()
            with open(truncated, "wb") as f:
                f.write(data[:len(data) // 2])
            missing = os.path.join(tmp, "missing.png")
            folder = os.path.join(tmp, "sub")
            os.mkdir(folder)
            code, out, err = run([missing, text, sample("code39.png"), truncated, sample("ean8.png")])
            self.assertEqual(code, 1)
            self.assertEqual(out.splitlines(), [sample("code39.png") + ":1:CODE39:BARSCAN-39",
                                                sample("ean8.png") + ":1:EAN8:96385074"])
            lines = [line for line in err.splitlines() if line.startswith("barscan: ")]
            self.assertEqual(len(lines), 3, err)
            self.assertTrue(lines[0].startswith("barscan: %s: " % missing) and "No such file" in lines[0])
            self.assertTrue(lines[1].startswith("barscan: %s: " % text) and len(lines[1]) > len(text) + 12)
            self.assertNotIn(text, lines[1][len(text) + 10:], "the name is given once")
            self.assertTrue(lines[2].startswith("barscan: %s: " % truncated))

            # JSON carries the error too; an unreadable file outranks one without barcodes.
            code, out, _ = run(["--format", "json", missing, sample("blank.png")])
            self.assertEqual(code, 1)
            records = [json.loads(line) for line in out.splitlines()]
            self.assertEqual(records[0]["file"], missing)
            self.assertIn("error", records[0])
            self.assertEqual(records[1], {"file": sample("blank.png"), "pages": 1, "barcodes": 0, "version": 1})

    def test_a_damaged_page_is_reported_and_the_other_pages_are_read(self):
        kit = samples_kit()
        need("zint")
        with tempfile.TemporaryDirectory() as tmp:
            symbols = [("CODE39", "PAGE-ONE"), ("CODE128", "Page-2"), ("CODE128", "Page-3")]
            pages = [kit.page(kit.PAGE_W, kit.PAGE_H, kit.zint_bitmap(tmp, symbology, data))
                     for symbology, data in symbols]
            path = os.path.join(tmp, "damaged.tif")
            with open(path, "wb") as f:
                f.write(kit.spoil_strips(kit.tiff_bytes(pages), 1))

            # The file after it is still scanned.
            code, out, err = run([path, sample("ean8.png")])
            self.assertEqual(code, 1)
            self.assertEqual(out.splitlines(), [path + ":1:CODE39:PAGE-ONE", path + ":3:CODE128:Page-3",
                                                sample("ean8.png") + ":1:EAN8:96385074"])
            lines = err.splitlines()
            self.assertEqual(len(lines), 1, err)
            self.assertTrue(lines[0].startswith("barscan: %s: page 2: " % path), err)
            self.assertIn("beyond the file", lines[0])

            code, out, _ = run(["--format", "json", path])
            self.assertEqual(code, 1)
            records = [json.loads(line) for line in out.splitlines()]
            self.assertEqual([(r["page"], r.get("text")) for r in records],
                             [(1, "PAGE-ONE"), (2, None), (3, "Page-3")])
            self.assertEqual(set(records[1]), {"file", "page", "error", "version"})
            self.assertEqual(records[1]["file"], path)
            self.assertIn("beyond the file", records[1]["error"])

    def test_file_names_cannot_forge_output_lines(self):
        with tempfile.TemporaryDirectory() as tmp:
            name = os.path.join(tmp, "x\nCODE39:FORGED.png")
            shutil.copy(sample("ean8.png"), name)
            code, out, _ = run([name, sample("code39.png")])
            self.assertEqual(code, 0)
            self.assertEqual(len(out.splitlines()), 2)
            self.assertIn("x\\x0ACODE39:FORGED.png:1:EAN8:96385074", out)
            code, out, _ = run(["--format", "json", name])
            self.assertEqual(json.loads(out)["file"], name)


class BatchTest(unittest.TestCase):
    """Parallel batches print the same, in input order; summary and progress bar."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        names = sorted(n for n in os.listdir(SAMPLES) if not n.endswith(".txt"))
        cls.inputs = []
        for i in range(36):
            name = names[(i * 7) % len(names)]
            path = os.path.join(cls.tmp.name, "%02d-%s" % (i, name))
            shutil.copy(sample(name), path)
            cls.inputs.append(path)
        cls.inputs.insert(5, os.path.join(cls.tmp.name, "missing.png"))
        cls.inputs.append(sample("code39.png"))

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_output_is_identical_and_in_input_order_for_any_jobs(self):
        one = run(["--jobs", "1", "--format", "json"] + self.inputs)
        self.assertEqual(one[0], 1)
        files = []
        for line in one[1].splitlines():
            name = json.loads(line)["file"]
            if not files or files[-1] != name:
                files.append(name)
        self.assertEqual(files, self.inputs)
        for jobs in ("2", "5", "16"):
            with self.subTest(jobs=jobs):
                self.assertEqual(run(["--jobs", jobs, "--format", "json"] + self.inputs), one)

    def test_summary_counts(self):
        code, out, err = run(["--summary", "-j", "3", sample("code39.png"), sample("multipage.tif"),
                              sample("blank.png"), "/nonexistent.png"])
        self.assertEqual(code, 1)
        self.assertRegex(err.splitlines()[-1],
                         r"^barscan: 4 files, 5 pages, 3 barcodes, 1 unreadable, 1 without a barcode, "
                         r"\d+\.\d\d s$")

    def test_progress_bar_only_on_a_terminal(self):
        self.assertNotIn("\r[", run(self.inputs)[2])
        code, out, err = run_with_terminal_stderr(["--jobs", "2"] + self.inputs)
        self.assertEqual(code, 1)
        self.assertIn(b"\r[", err)
        self.assertIn(b"/%d files" % len(self.inputs), err)
        self.assertEqual(run(self.inputs)[1], out)
        self.assertNotIn(b"\r[", run_with_terminal_stderr(["--no-progress"] + self.inputs)[2])
        self.assertNotIn(b"\r[", run_with_terminal_stderr(self.inputs[:3])[2])


class DefaultsTest(unittest.TestCase):
    """barscan's defaults give what other scanners print; --engine-defaults the reader's."""

    def test_every_barcode_of_a_page_with_its_full_height(self):
        kit = samples_kit()
        with tempfile.TemporaryDirectory() as tmp:
            need("zint")
            symbols = [("CODE128", "CODE128", "Three-128"), ("EANX", "EAN13", "5901234123457"),
                       ("CODE39", "CODE39", "THREE-39")]
            bitmaps = [kit.zint_bitmap(tmp, symbology, data[:12] if symbology == "EANX" else data)
                       for symbology, _, data in symbols]
            width = max(len(b[0]) for b in bitmaps) + 2 * MARGIN
            rows, bars = [], []
            for b in bitmaps:
                top = len(rows) + MARGIN
                rows += [[0] * width for _ in range(MARGIN)]
                rows += [[0] * MARGIN + line + [0] * (width - MARGIN - len(line)) for line in b]
                first = b[len(b) // 3].index(1)  # the first bar, above any human-readable digit
                dark = [r for r, line in enumerate(b) if line[first]]
                bars.append((top + dark[0], top + dark[-1] + 1))
            rows += [[0] * width for _ in range(MARGIN)]
            path = os.path.join(tmp, "three.png")
            with open(path, "wb") as f:
                f.write(kit.png_bytes(rows, 1))

            code, out, err = run(["--format", "json", path])
            self.assertEqual(code, 0, err)
            found = [json.loads(line) for line in out.splitlines()]
            self.assertEqual([(r["type"], r["text"]) for r in found], [(t, d) for _, t, d in symbols])
            for r, (top, bottom) in zip(found, bars):
                with self.subTest(text=r["text"]):
                    box = r["rectangle"]
                    # Every ninth line is read: the box reaches within that of both bar ends.
                    self.assertGreaterEqual(box["y"], top - 1)
                    self.assertLessEqual(box["y"] + box["height"], bottom + 1)
                    self.assertGreaterEqual(box["height"], bottom - top - 2 * 9)
            # The reader's own default stops at the first result.
            code, out, _ = run(["--engine-defaults", path])
            self.assertEqual((code, out), (0, "CODE128:Three-128\n"))

    def test_defaults_and_the_options_that_restore_the_readers(self):
        cases = [
            # (arguments, sample, output)
            ([], "ean13.png", "EAN13:5901234123457"),
            ([], "upca.png", "UPCA:012345678905"),
            ([], "upce.png", "UPCE:01234565"),
            (["--engine-defaults"], "ean13.png", "EAN13:590123412345"),
            (["--engine-defaults"], "upca.png", "EAN13:001234567890"),
            (["--engine-defaults"], "upce.png", "UPCE:01234500006"),
            (["--no-check-digit"], "ean13.png", "EAN13:590123412345"),
            (["-s", "-upca"], "upca.png", "EAN13:0012345678905"),
            (["--upce-expand"], "upce.png", "UPCE:012345000065"),
            # Options after --engine-defaults change its values; options before it do not.
            (["--engine-defaults", "--check-digit"], "ean13.png", "EAN13:5901234123457"),
            (["--check-digit", "--engine-defaults"], "ean13.png", "EAN13:590123412345"),
            (["--engine-defaults", "-s", "+upca"], "upca.png", "UPCA:01234567890"),
            (["-s", "+upca", "--engine-defaults"], "upca.png", "EAN13:001234567890"),
            (["--engine-defaults", "--no-upce-expand"], "upce.png", "UPCE:01234565"),
        ]
        for args, name, out in cases:
            with self.subTest(args=args, sample=name):
                self.assertEqual(run(args + [sample(name)]), (0, out + "\n", ""))
        code, _, err = run(["-s", "upca", "--engine-defaults", sample("upca.png")])
        self.assertEqual(code, 2)
        self.assertIn("no symbology left", err)

    def test_code128_texts_are_exact(self):
        cases = [
            # (zint symbology, data, zint options, text line, exact text)
            ("CODE128", r"AAA\tBBB", ["--esc"], "CODE128:AAA\\x09BBB", "AAA\tBBB"),
            ("CODE128", r"AB\x00CD", ["--esc"], "CODE128:AB\\x00CD", "AB\x00CD"),
            ("CODE128", r"AB\x1bCD", ["--esc"], "CODE128:AB\\x1BCD", "AB\x1bCD"),
            ("CODE128", r"AB\x7fCD", ["--esc"], "CODE128:AB\\x7FCD", "AB\x7fCD"),
            ("CODE128", r"\x00AB\x7f\x1bC\x00", ["--esc"], "CODE128:\\x00AB\\x7F\\x1BC\\x00",
             "\x00AB\x7f\x1bC\x00"),
            ("GS1_128", "[01]09501101530003[10]ABC", [], "CODE128:010950110153000310ABC",
             "010950110153000310ABC"),
            ("GS1_128", "[01]09501101530003[10]ABC[21]XYZ", [], "CODE128:010950110153000310ABC\\x1D21XYZ",
             "010950110153000310ABC\x1d21XYZ"),
            ("CODE128", r"Caf\xE9", ["--esc", "--binary"], "CODE128:Caf\u00e9", "Caf\u00e9"),
            # A backslash is escaped too, so a literal "\x09" stays apart from a tab.
            ("CODE128", r"C:\x09", [], "CODE128:C:\\x5Cx09", "C:\\x09"),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            for symbology, data, extra, line, text in cases:
                with self.subTest(data=data):
                    path = zint(tmp, "symbol.png", symbology, data, "--quietzones", *extra)
                    self.assertEqual(run([path]), (0, line + "\n", ""))
                    code, out, _ = run(["--format", "json", path])
                    self.assertEqual(json.loads(out)["text"], text)
                    # Every byte is in the line itself: NUL and the other controls as \u00XX.
                    self.assertIn('"text":%s,' % json.dumps(text, ensure_ascii=False), out)
                    # The bytes, in base64 as Python writes it (texts of 3n, 3n + 1 and 3n + 2 bytes).
                    self.assertEqual(json.loads(out)["bytes"], base64.b64encode(text.encode("latin-1")).decode())
                    self.assertEqual(run_bytes(["--format", "bytes", path]), (0, text.encode("latin-1")))

    def test_raw_format_prints_texts_one_per_line(self):
        texts = [line.split(":", 3)[3] for line in expected_lines()]
        for args in (["--raw"], ["-f", "raw"], ["--format", "raw", "--raw"]):
            with self.subTest(args=args):
                self.assertEqual(run(args + ["samples/"], cwd=ROOT)[:2], (4, "\n".join(texts) + "\n"))
        with tempfile.TemporaryDirectory() as tmp:
            # Control characters are escaped as in the text format: a newline
            # in a text cannot split it over two lines.
            lines = zint(tmp, "lines.png", "EXCODE39", r"A\nB\tC", "--esc")
            self.assertEqual(run(["--raw", "--full-ascii", lines, sample("ean8.png")]),
                             (0, "A\\x0AB\\x09C\n96385074\n", ""))
        code, out, err = run(["--raw", "--format", "json", sample("ean8.png")])
        self.assertEqual((code, out), (2, ""))
        self.assertIn("--raw", err)


class FieldsTest(unittest.TestCase):
    """Identifiers, GS1 forms and bytes of GS1-128 symbols and others, as JSON and the bytes format give them."""

    def test_gs1_forms_of_fixed_and_variable_length_elements(self):
        cases = [
            # (zint symbology, data, zint options, text, identifier, gs1 form; None: no gs1 key)
            ("GS1_128", "[01]09501101530003[17]140704[10]AB-123", [], "01095011015300031714070410AB-123", "]C1",
             "(01)09501101530003(17)140704(10)AB-123"),
            ("GS1_128", "[00]106141411234567897", [], "00106141411234567897", "]C1", "(00)106141411234567897"),
            ("GS1_128", "[01]09501101530003[3103]000750[21]SN-4711", [], "0109501101530003310300075021SN-4711",
             "]C1", "(01)09501101530003(3103)000750(21)SN-4711"),
            # A separator (GS) after the batch, which another element follows.
            ("GS1_128", "[10]AB12[21]XYZ", [], "10AB12\x1d21XYZ", "]C1", "(10)AB12(21)XYZ"),
            # Malformed element strings keep their text: an AI not in the table, a GTIN one digit short.
            ("GS1_128", "[23]12345", ["--gs1nocheck"], "2312345", "]C1", None),
            ("GS1_128", "[01]0950110153000", ["--gs1nocheck"], "010950110153000", "]C1", None),
            # The same digits without a leading FNC1: plain Code 128.
            ("CODE128", "0109501101530003", [], "0109501101530003", "]C0", None),
        ]
        with tempfile.TemporaryDirectory() as tmp:
            for symbology, data, extra, text, identifier, gs1 in cases:
                with self.subTest(data=data):
                    path = zint(tmp, "symbol.png", symbology, data, "--quietzones", *extra)
                    code, out, err = run(["--format", "json", path])
                    self.assertEqual(code, 0, err)
                    line = json.loads(out)
                    self.assertEqual((line["type"], line["text"], line["identifier"], line.get("gs1")),
                                     ("CODE128", text, identifier, gs1))

    def test_bytes_format_writes_each_symbols_bytes_and_nothing_else(self):
        with tempfile.TemporaryDirectory() as tmp:
            nul = zint(tmp, "nul.png", "CODE128", r"AB\x00CD", "--esc", "--quietzones")
            self.assertEqual(run_bytes(["--format", "bytes", nul]), (0, b"AB\x00CD"))
            # Symbols one after the other, in input order; a file without one adds nothing.
            self.assertEqual(run_bytes(["--format", "bytes", nul, sample("blank.png"), sample("ean8.png")]),
                             (4, b"AB\x00CD96385074"))
            # The text format is unchanged beside it.
            self.assertEqual(run([nul]), (0, "CODE128:AB\\x00CD\n", ""))


class EdgesTest(unittest.TestCase):
    """Trace logs, standard input, links and file names at the edges."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.dir = self.tmp.name

    def tearDown(self):
        self.tmp.cleanup()

    def test_trace_log_that_is_not_a_file_or_is_an_input_is_refused(self):
        fifo = os.path.join(self.dir, "fifo")
        os.mkfifo(fifo)
        image = os.path.join(self.dir, "image.png")
        shutil.copy(sample("code39.png"), image)
        alias = os.path.join(self.dir, "alias.png")
        os.link(image, alias)
        listing = os.path.join(self.dir, "list.txt")
        with open(listing, "w") as f:
            f.write(sample("ean8.png") + "\n")
        cases = [
            (["--log", fifo, image], "not a regular file"),
            (["--log", self.dir, image], "not a regular file"),
            (["--log", image, image], "is the input"),
            (["--log", alias, self.dir], "is the input"),
            (["--log", listing, "--files-from", listing], "--files-from"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                code, out, err = run(args)  # a FIFO without a reader must not hang
                self.assertEqual((code, out), (2, ""))
                self.assertIn(message, err)
        with open(image, "rb") as f, open(sample("code39.png"), "rb") as g:
            self.assertEqual(f.read(), g.read(), "the input was written to")

    def test_trace_log_write_failure_is_reported(self):
        if not os.path.exists("/dev/full"):
            raise unittest.SkipTest("no /dev/full")
        code, out, err = run(["--log", "/dev/full", sample("code39.png")])
        self.assertEqual((code, out), (0, "CODE39:BARSCAN-39\n"))
        self.assertEqual(err.count("cannot write the trace log '/dev/full'"), 1, err)
        self.assertEqual(run(["--log", "/dev/null", sample("code39.png")]), (0, "CODE39:BARSCAN-39\n", ""))

    def test_standard_input_is_scanned_once(self):
        with open(sample("code128.png"), "rb") as f:
            image = f.read()
        listing = os.path.join(self.dir, "list.txt")
        with open(listing, "w") as f:
            f.write("-\n%s\n-\n" % sample("ean8.png"))
        code, out, err = run(["-", "--files-from", listing], stdin=image)
        self.assertEqual((code, err), (0, ""))
        self.assertEqual(out.splitlines(), ["-:1:CODE128:Barscan-128", sample("ean8.png") + ":1:EAN8:96385074"])
        # Standard input that held the list holds no image.
        code, out, err = run(["--files-from", "-"], stdin=("-\n%s\n" % sample("ean8.png")).encode())
        self.assertEqual((code, out), (1, sample("ean8.png") + ":1:EAN8:96385074\n"))
        self.assertIn("barscan: -: standard input held the list of --files-from", err)

    def test_dangling_and_looping_links_in_a_folder_are_reported(self):
        shutil.copy(sample("code39.png"), os.path.join(self.dir, "good.png"))
        os.symlink(os.path.join(self.dir, "missing.png"), os.path.join(self.dir, "dangling.png"))
        os.symlink("loop.png", os.path.join(self.dir, "loop.png"))
        os.symlink("nowhere", os.path.join(self.dir, "notes.txt"))  # not named like an image
        code, out, err = run([self.dir])
        self.assertEqual(code, 1)
        self.assertEqual(out, os.path.join(self.dir, "good.png") + ":1:CODE39:BARSCAN-39\n")
        self.assertEqual(sorted(err.splitlines()),
                         ["barscan: %s: dangling symbolic link" % os.path.join(self.dir, "dangling.png"),
                          "barscan: %s: symbolic link loop" % os.path.join(self.dir, "loop.png")])

    def test_csv_escapes_control_characters_of_file_names(self):
        name = os.path.join(self.dir, "a\tb\nEAN8,x.png")
        shutil.copy(sample("ean8.png"), name)
        code, out, _ = run(["--format", "csv", name])
        self.assertEqual(code, 0)
        self.assertEqual(len(out.splitlines()), 2)
        rows = list(csv.reader(io.StringIO(out)))
        self.assertEqual(rows[1][:4], [name.replace("\t", "\\x09").replace("\n", "\\x0A"), "1", "EAN8", "96385074"])


    def test_file_names_that_are_not_utf8_are_kept_exactly(self):
        # (name's bytes, its escaped form); the valid names stay as they are.
        cases = [(b"caf\xc3\xa9.png", "caf\u00e9.png"), (b"caf\xe9.png", "caf\\xE9.png"),
                 (b"\xed\xa0\x80sur.png", "\\xED\\xA0\\x80sur.png"),  # a surrogate
                 (b"\xc0\xafover.png", "\\xC0\\xAFover.png"),  # an overlong slash
                 (b"\xf4\x90\x80\x80big.png", "\\xF4\\x90\\x80\\x80big.png"),  # past U+10FFFF
                 (b"cut\xe2\x82.png", "cut\\xE2\\x82.png"), (b"\xf0\x9f\x93\xa6.png", "\U0001F4E6.png")]
        folder = os.fsencode(self.dir)
        for raw, escaped in cases:
            with self.subTest(name=raw):
                path = os.path.join(folder, raw)
                shutil.copy(sample("ean8.png"), path)
                shown = self.dir + "/" + escaped
                self.assertEqual(run([os.fsdecode(path), sample("code39.png")])[1].splitlines()[0],
                                 shown + ":1:EAN8:96385074")
                rows = list(csv.reader(io.StringIO(run(["--format", "csv", os.fsdecode(path)])[1])))
                self.assertEqual(rows[1][:3], [shown, "1", "EAN8"])
                record = json.loads(run(["--format", "json", os.fsdecode(path)])[1])
                if "\\x" in escaped:
                    self.assertEqual(base64.b64decode(record["file_bytes"]), path)
                    self.assertIn("\ufffd", record["file"])
                else:
                    self.assertEqual((record["file"], "file_bytes" in record), (os.fsdecode(path), False))
                # The name given back opens the file; a missing one is named escaped.
                self.assertEqual(subprocess.run([BARSCAN, base64.b64decode(record.get("file_bytes", "")) or path],
                                                capture_output=True).returncode, 0)
                os.unlink(path)
                code, _, err = run(["--format", "json", os.fsdecode(path)])
                self.assertEqual((code, err.split(": ")[:2]), (1, ["barscan", shown]))


class SchemaTest(unittest.TestCase):
    """Every kind of JSON record barscan writes follows cli/barscan-records.schema.json."""

    def test_records_of_every_kind_follow_the_schema(self):
        try:
            import jsonschema
        except ImportError:
            raise unittest.SkipTest("python3-jsonschema is not installed")
        with open(os.path.join(ROOT, "cli", "barscan-records.schema.json"), encoding="utf-8") as f:
            schema = json.load(f)
        jsonschema.Draft202012Validator.check_schema(schema)
        validator = jsonschema.Draft202012Validator(schema)
        with tempfile.TemporaryDirectory() as tmp:
            latin = os.path.join(os.fsencode(tmp), b"caf\xe9.png")
            shutil.copy(sample("ean8.png"), latin)
            code, out, _ = run(["--format", "json", "samples/", os.fsdecode(latin), "missing.png",
                                os.path.join(ROOT, "tests", "data", "pdf-page-too-large-to-render.pdf")], cwd=ROOT)
        self.assertEqual(code, 1)
        records = [json.loads(line) for line in out.splitlines()]
        kinds = set()
        for record in records:
            with self.subTest(record=record):
                validator.validate(record)
                self.assertEqual(record["version"], 1)
                kinds.add("type" if "type" in record else "error" if "error" in record else
                          "page" if "page" in record else "pages")
        self.assertEqual(kinds, {"type", "error", "page", "pages"})
        self.assertTrue(any("file_bytes" in r for r in records) and any("addon" in r or "gs1" in r for r in records))
        # The schema tells the kinds apart: a record of two kinds, or of none, fails.
        for wrong in ({"file": "a", "version": 1, "page": 1, "barcodes": 0, "error": "x"},
                      {"file": "a", "version": 1, "pages": 1},
                      {"file": "a", "page": 1, "barcodes": 0},
                      {"file": "a", "version": 1, "page": 0, "error": "x"},
                      dict(next(r for r in records if "type" in r), direction="sideways")):
            with self.subTest(wrong=wrong):
                self.assertFalse(validator.is_valid(wrong))


class DocsTest(unittest.TestCase):
    """The manual page and the bash completion follow --help."""

    @classmethod
    def setUpClass(cls):
        help_text = run(["--help"])[1]
        cls.options = set()
        for line in help_text.split("\nSymbologies (--symbologies):")[0].splitlines():
            if line.startswith("  -"):
                names = line.split()[0]
                cls.options.update(o.split("{")[0] for o in names.split(","))
        section = help_text.split("Symbologies (--symbologies):\n")[1].split("\n\n")[0]
        cls.symbologies = {line.split()[0] for line in section.splitlines()} | {"all"}
        cls.completion = os.path.join(ROOT, "cli", "completion", "barscan.bash")

    def test_manual_page_renders_with_every_option(self):
        need("man")
        page = os.path.join(os.path.dirname(BARSCAN), "barscan.1")
        proc = subprocess.run(["man", "-l", page], capture_output=True, timeout=60,
                              env=dict(os.environ, MANWIDTH="100", MANPAGER="cat", PAGER="cat"))
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertEqual(proc.stderr, b"")
        text = proc.stdout.decode("utf-8")
        for heading in ("NAME", "SYNOPSIS", "READING", "OUTPUT AND BATCH", "DEFAULTS", "EXIT STATUS"):
            self.assertIn("\n" + heading + "\n", text)
        for option in self.options:
            self.assertIn(option, text)

    def complete(self, *words):
        """What the completion offers for the last of words, as bash splits them."""
        script = ('source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _barscan; '
                  'complete -p barscan >&2; printf "%s\\n" "${COMPREPLY[@]}"')
        proc = subprocess.run(["bash", "-c", script, "bash", self.completion, "barscan"] + list(words),
                              capture_output=True, timeout=60, cwd=ROOT)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertIn(b"-F _barscan barscan", proc.stderr)
        return [w for w in proc.stdout.decode().splitlines() if w]

    def test_completion_of_options_and_names(self):
        self.assertEqual(set(self.complete("-")), self.options)
        self.assertEqual(set(self.complete("-s", "")), self.symbologies)
        self.assertEqual(self.complete("--no-try"), ["--no-try-harder"])
        self.assertEqual(sorted(self.complete("-s", "ean8,+u")), ["ean8,+upca", "ean8,+upce"])
        self.assertEqual(self.complete("--symbologies", "-coda"), ["-codabar"])
        self.assertEqual(sorted(self.complete("--format", "=", "")), ["bytes", "csv", "json", "raw", "text"])
        self.assertEqual(self.complete("-f", "j"), ["json"])
        self.assertEqual(self.complete("--addon", "re"), ["read", "require"])
        self.assertEqual(self.complete("--directions", "rows,b"), ["rows,bottom-to-top", "rows,bt"])
        self.assertEqual(self.complete("samples/code3"), ["samples/code39.png"])


class PdfTest(unittest.TestCase):
    """PDF pages are scanned and numbered like TIFF pages; bad PDFs are errors of their file."""

    @classmethod
    def setUpClass(cls):
        need("zint", "img2pdf")
        cls.tmp = tempfile.TemporaryDirectory()
        cls.symbols = [("CODE128", "CODE128", "Pdf-One"), ("EANX", "EAN13", "5901234123457"),
                       ("CODE39", "CODE39", "PDF-THREE")]
        # The middle page is drawn four times larger, for the pixel limit.
        pngs = [zint(cls.tmp.name, "p%d.png" % i, symbology, data[:12] if symbology == "EANX" else data,
                     *(["--scale", "4"] if i == 1 else []))
                for i, (symbology, _, data) in enumerate(cls.symbols)]
        cls.folder = os.path.join(cls.tmp.name, "pdfs")
        os.mkdir(cls.folder)
        cls.pdf = os.path.join(cls.folder, "three.pdf")
        subprocess.run(["img2pdf"] + pngs + ["-o", cls.pdf], check=True, capture_output=True)
        # The large page first, for a first page over the pixel limit.
        cls.big_first = os.path.join(cls.tmp.name, "big-first.pdf")
        subprocess.run(["img2pdf", pngs[1], pngs[0], pngs[2], "-o", cls.big_first], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_every_page_is_read_with_its_number(self):
        expected = ["%s:%d:%s:%s" % (self.pdf, page, kind, text)
                    for page, (_, kind, text) in enumerate(self.symbols, 1)]
        for args in ([], ["--pdf-dpi", "150"], ["-j", "3"]):
            with self.subTest(args=args):
                self.assertEqual(run(args + [self.pdf]), (0, "\n".join(expected) + "\n", ""))
        self.assertEqual(run(["--page", "2", self.pdf]), (0, "EAN13:5901234123457\n", ""))
        # A folder is walked for PDF files too.
        code, out, _ = run([self.folder])
        self.assertEqual((code, out.splitlines()), (0, expected))

    def test_page_over_the_pixel_limit_is_an_error_of_that_page(self):
        # At 300 dpi the small pages hold about 0.3 megapixels, the large one 4 megapixels. A large
        # first page is a page like the others: the file still opens and its other pages read.
        for pdf, big, read in ((self.pdf, 2, "1:CODE128:Pdf-One 3:CODE39:PDF-THREE"),
                               (self.big_first, 1, "2:CODE128:Pdf-One 3:CODE39:PDF-THREE")):
            with self.subTest(pdf=pdf):
                code, out, err = run(["--max-pixels", "1000000", pdf])
                self.assertEqual((code, out), (1, "".join("%s:%s\n" % (pdf, line) for line in read.split())))
                self.assertRegex(err, r"^barscan: %s: page %d: page of \d+ x \d+ pixels at 300 dpi is over the "
                                      r"limit of 1000000 pixels\n$" % (re.escape(pdf), big))
        # At 72 dpi every page is under the limit.
        self.assertEqual(run(["--max-pixels", "1000000", "--pdf-dpi", "72", self.pdf])[0], 0)

    def test_a_page_the_renderer_cannot_draw_is_an_error_of_that_page(self):
        # Page 2 is 60000 x 60000 pixels at 300 dpi, too large for poppler even with no pixel limit.
        pdf = os.path.join(ROOT, "tests", "data", "pdf-page-too-large-to-render.pdf")
        code, out, err = run(["--max-pixels", "0", "--format", "json", pdf])
        self.assertEqual(code, 1, err)
        records = [json.loads(line) for line in out.splitlines()]
        self.assertEqual([(r["page"], r.get("text")) for r in records], [(1, "Pdf-Fine"), (2, None), (3, "Pdf-Fine")])
        self.assertIn("larger than the PDF renderer can draw", records[1]["error"])
        self.assertIn("page 2: page of 60000 x 60000 pixels at 300 dpi", err)

    def test_a_page_that_renders_too_long_is_stopped_and_an_error_of_that_page(self):
        pdf = os.path.join(ROOT, "tests", "data", "pdf-slow-page.pdf")
        code, out, err = run(["--pdf-page-seconds", "1", "--format", "json", pdf])
        self.assertEqual(code, 1, err)
        records = [json.loads(line) for line in out.splitlines()]
        self.assertEqual([(r.get("page"), r.get("text"), r.get("error")) for r in records],
                         [(1, "Pdf-Fine", None), (2, None, "rendering the page took longer than 1 s, and was stopped"),
                          (3, "Pdf-Fine", None)])

    def test_an_image_far_larger_than_its_page_is_an_error_of_that_page_in_bounded_memory(self):
        # Each took seconds, one 1.27 GB, when poppler drew it: now refused before it is drawn, in process
        # (no time limit) and in a rendering child; the other pages and the next file read.
        data = os.path.join(ROOT, "tests", "data")
        cases = [("pdf-image-larger-than-page.pdf", 2,
                  "an image in this page has 60000 x 60000 pixels, more than 16 times the page's 300 x 300 pixels "
                  "at 300 dpi", [(1, "Pdf-Fine"), (3, "Pdf-Fine")]),
                 ("pdf-image-drawn-far-larger-than-page.pdf", 2,
                  "an image in this page is drawn over 251 x 5114583 pixels, more than 16 times the page's "
                  "253 x 53 pixels at 300 dpi", [])]
        for name, page, error, read in cases:
            for seconds in ("0", "30"):
                with self.subTest(pdf=name, seconds=seconds):
                    pdf = os.path.join(data, name)
                    # The peak memory of barscan and its rendering child, measured in a process of its own.
                    probe = ("import json, resource, subprocess, sys; p = subprocess.run(sys.argv[1:], capture_output=True); "
                             "print(json.dumps([p.returncode, p.stdout.decode(), "
                             "resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss]))")
                    code, out, peak = json.loads(subprocess.run(
                        [sys.executable, "-c", probe, BARSCAN, "--format", "json", "--pdf-page-seconds", seconds,
                         pdf, sample("ean8.png")], capture_output=True, check=True, timeout=300).stdout)
                    self.assertEqual(code, 1)
                    records = [json.loads(line) for line in out.splitlines()]
                    self.assertIn({"file": pdf, "page": page, "error": error, "version": 1}, records)
                    self.assertEqual([(r["page"], r["text"]) for r in records if r["file"] == pdf and "text" in r], read)
                    self.assertEqual(records[-1]["text"], "96385074")
                    self.assertLess(peak, 200 * 1024, "KiB at the peak")

    def test_encrypted_and_truncated_files_are_errors_and_the_batch_goes_on(self):
        need("qpdf")
        locked = os.path.join(self.tmp.name, "locked.pdf")
        subprocess.run(["qpdf", "--encrypt", "secret", "owner", "256", "--", self.pdf, locked], check=True)
        cut = os.path.join(self.tmp.name, "cut.pdf")
        with open(self.pdf, "rb") as f, open(cut, "wb") as g:
            g.write(f.read()[:-200])
        code, out, err = run([locked, cut, sample("ean8.png")])
        self.assertEqual((code, out), (1, sample("ean8.png") + ":1:EAN8:96385074\n"))
        lines = err.splitlines()
        self.assertEqual(len(lines), 2, err)
        self.assertTrue(lines[0].startswith("barscan: %s: " % locked) and "encrypted" in lines[0], err)
        self.assertTrue(lines[1].startswith("barscan: %s: " % cut) and "truncated" in lines[1], err)

def run_with_terminal_stderr(args):
    """Runs barscan with a pseudo-terminal as standard error; returns (code, stdout text, stderr bytes)."""
    master, slave = pty.openpty()
    with tempfile.TemporaryFile() as out:
        proc = subprocess.Popen([BARSCAN] + args, stdout=out, stderr=slave)
        os.close(slave)
        seen = b""
        while True:
            ready, _, _ = select.select([master], [], [], 120)
            if not ready:
                break
            try:
                chunk = os.read(master, 4096)
            except OSError:  # the terminal closes with the process
                break
            if not chunk:
                break
            seen += chunk
        proc.wait(timeout=120)
        os.close(master)
        out.seek(0)
        return proc.returncode, out.read().decode("utf-8"), seen

def main():
    global BARSCAN, ROOT, SAMPLES
    parser = argparse.ArgumentParser()
    parser.add_argument("--barscan", required=True)
    parser.add_argument("--root", required=True)
    args, rest = parser.parse_known_args()
    BARSCAN = os.path.abspath(args.barscan)
    ROOT = os.path.abspath(args.root)
    SAMPLES = os.path.join(ROOT, "samples")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
