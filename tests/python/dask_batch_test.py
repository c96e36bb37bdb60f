# SPDX-License-Identifier: Apache-2.0
"""Tests of barscan.dask: a batch of pages drawn by zint, scanned on a local
cluster of two worker processes, gives the rows of barscan --format csv on
the same files, and row for row what barscan --format json reports: the
barcodes, a row for each page that cannot be read, one for a file without a
barcode and one for a file that cannot be read. Run with PYTHONPATH at the built package and
BARSCAN_EXE naming the built command."""
import base64
import csv
import io
import json
import os
import pathlib
import shutil
import subprocess
import sys

import pytest
from distributed import Client, LocalCluster

import barscan.dask

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
import make_samples as samples  # noqa: E402  (zint rendering and the PNG and TIFF writers)
from pdf_cases import PDF_PAGE_ERRORS  # noqa: E402

# barscan's options for the package's defaults, given explicitly.
BARSCAN_OPTIONS = ["--multiple-read", "--check-digit", "--no-upce-expand", "--try-harder",
                   "-s", "code39,code128,code25,ean8,ean13,upca,upce,codabar,code93"]
OPTIONS = {}

# (zint symbology, data, rotation, bits per pixel of the PNG)
KINDS = [
    ("CODE39", "DASK-39", 0, 1),
    ("CODE128", "Dask, \"quoted\" 128", 0, 8),
    ("EANX", "590123412345", 0, 1),
    ("UPCA", "01234567890", 0, 8),
    ("UPCE", "0123456", 0, 1),
    ("C25INTER", "1234567890", 0, 8),
    ("CODABAR", "A40156B", 0, 1),
    ("CODE128", "TURNED-90", 90, 8),
    ("CODE39", "TURNED-270", 270, 1),
]
COPIES = 3  # pages per kind
# Code 128 texts with control characters, in zint's escapes, and as read.
CONTROLS = [(r"AB\0CD", "AB\x00CD"), (r"\t\e\0\x7fend", "\t\x1b\x00\x7fend")]


@pytest.fixture(scope="module")
def batch(tmp_path_factory):
    folder = tmp_path_factory.mktemp("batch")
    files = []
    for k, (symbology, data, turn, depth) in enumerate(KINDS):
        symbol = samples.zint_bitmap(str(folder), symbology, data, rotate=turn)
        rows = samples.page(max(samples.PAGE_W, len(symbol[0]) + 80), max(samples.PAGE_H, len(symbol) + 80), symbol)
        first = folder / ("kind%d-0.png" % k)
        first.write_bytes(samples.png_bytes(rows, depth))
        files.append(first)
        for c in range(1, COPIES):
            files.append(folder / ("kind%d-%d.png" % (k, c)))
            shutil.copy(first, files[-1])
    pages = [samples.page(samples.PAGE_W, samples.PAGE_H, samples.zint_bitmap(str(folder), "CODE39", "TIFF-1")),
             samples.blank_page(),
             samples.page(samples.PAGE_W, samples.PAGE_H, samples.zint_bitmap(str(folder), "CODE128", "Tiff-3"))]
    (folder / "pages.tif").write_bytes(samples.tiff_bytes(pages))
    files.append(folder / "pages.tif")
    pages[1] = samples.page(samples.PAGE_W, samples.PAGE_H, samples.zint_bitmap(str(folder), "CODE39", "TIFF-2"))
    (folder / "damaged.tif").write_bytes(samples.spoil_strips(samples.tiff_bytes(pages), 1))  # page 2 fails
    files.append(folder / "damaged.tif")
    for k, (data, _) in enumerate(CONTROLS):
        symbol = samples.zint_bitmap(str(folder), "CODE128", data, escapes=True)
        files.append(folder / ("controls%d.png" % k))
        files[-1].write_bytes(samples.png_bytes(samples.page(samples.PAGE_W, samples.PAGE_H, symbol), 1))
    # A name that is not UTF-8 (Latin-1): os.fsdecode's surrogates in the frame.
    files.append(folder / os.fsdecode(b"latin-\xe9.png"))
    shutil.copy(files[0], files[-1])
    (folder / "blank.png").write_bytes(samples.png_bytes(samples.blank_page(), 1))
    files.append(folder / "blank.png")
    (folder / "broken.png").write_bytes(b"\x89PNG\r\n\x1a\nnot really")
    files.append(folder / "broken.png")
    (folder / "symbol.bmp").unlink()
    return folder, [str(f) for f in files]


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=":0") as cluster, \
            Client(cluster) as c:
        yield c


def barscan_output(files, output_format, extra=()):
    out = subprocess.run([os.environ["BARSCAN_EXE"], "--format", output_format, "--no-progress", *BARSCAN_OPTIONS,
                          *extra, *files], capture_output=True, text=True, timeout=300, check=False)
    assert out.returncode in (0, 1, 4), out.stderr  # 1: a file could not be read
    return out.stdout


def json_rows(files, extra=()):
    """barscan --format json's lines as rows of the frame's columns."""
    rows = []
    for line in map(json.loads, barscan_output(files, "json", extra).splitlines()):
        if "file_bytes" in line:  # the name is not UTF-8
            line["file"] = os.fsdecode(base64.b64decode(line["file_bytes"]))
        if "error" in line:
            rows.append((line["file"], line.get("page", 0), "", "", 0, 0, 0, 0, "", "", "", "", line["error"]))
        elif "type" in line:
            rect = line["rectangle"]
            rows.append((line["file"], line["page"], line["type"], line["text"], rect["x"], rect["y"], rect["width"],
                         rect["height"], line["direction"], line["identifier"], line.get("gs1", ""), line["bytes"], ""))
        else:  # a file, or a page of a file of several pages, without a barcode
            assert line["barcodes"] == 0 and ("page" in line) != ("pages" in line)
            rows.append((line["file"], line.get("page", 0), "", "", 0, 0, 0, 0, "", "", "", "", ""))
    return rows


def test_rows_match_the_command(batch, client):
    folder, files = batch
    frame = barscan.dask.scan_files(files, client=client, chunk_size=4, **OPTIONS).compute()
    assert list(frame.columns) == barscan.dask.COLUMNS
    # Row for row what the command reports, page errors and files without a barcode included.
    assert [tuple(row) for row in frame.itertuples(index=False)] == json_rows(files)
    read = frame[frame["type"] != ""]
    # The same lines as barscan's CSV, through the same field escaping.
    ours = ",".join(barscan.dask.COLUMNS[:-1]) + "\n" + "".join(
        barscan._csv.line((barscan._csv.escape_name(row[0]),) + row[1:-1]) for row in read.itertuples(index=False))
    assert ours == barscan_output(files, "csv")
    assert len(read) == len(KINDS) * COPIES + 4 + len(CONTROLS) + 1
    # Every file is in the frame, in order; the blank one and the broken one as rows of their own.
    assert list(dict.fromkeys(frame["file"])) == files
    blank = frame[frame["file"] == str(folder / "blank.png")]
    assert blank[["page", "type", "error"]].values.tolist() == [[0, "", ""]]
    broken = frame[frame["file"] == str(folder / "broken.png")]
    assert len(broken) == 1 and broken["type"].iloc[0] == "" and broken["error"].iloc[0] != ""
    damaged = frame[frame["file"] == str(folder / "damaged.tif")]
    assert damaged[["page", "type", "text"]].values.tolist() == [[1, "CODE39", "TIFF-1"], [2, "", ""],
                                                                 [3, "CODE128", "Tiff-3"]]
    assert damaged["error"].iloc[1].startswith("cannot be decoded")
    assert set(frame[frame["error"] != ""]["file"]) == {str(folder / "broken.png"), str(folder / "damaged.tif")}
    controls = frame[frame["file"].str.contains("controls")]
    assert controls["text"].tolist() == [text for _, text in CONTROLS]
    pages = frame[frame["file"] == str(folder / "pages.tif")]
    assert pages[["page", "type", "text"]].values.tolist() == [[1, "CODE39", "TIFF-1"], [2, "", ""],
                                                               [3, "CODE128", "Tiff-3"]]


@pytest.mark.parametrize("options,extra", [({"multiple": False}, ["--no-multiple-read"]),
                                           ({"page": 2}, ["--page", "2"])], ids=["first page found", "page 2"])
def test_pages_without_a_barcode_are_the_pages_read(batch, client, options, extra):
    folder, _ = batch
    files = [str(folder / n) for n in ("pages.tif", "damaged.tif", "blank.png", "kind0-0.png")]
    frame = barscan.dask.scan_files(files, client=client, **options).compute()
    assert [tuple(row) for row in frame.itertuples(index=False)] == json_rows(files, extra)


def test_special_files_are_error_rows_and_the_other_rows_are_kept(batch, client, tmp_path):
    _, files = batch
    fifo = str(tmp_path / "pipe.png")
    os.mkfifo(fifo)
    good = files[:3]
    nul = good[0] + "\0/x"  # the system would open good[0]
    listed = [good[0], "/dev/zero", good[1], fifo, str(tmp_path), nul, good[2]]
    frame = barscan.dask.scan_files(listed, client=client, chunk_size=2, **OPTIONS).compute()
    rows = [tuple(row) for row in frame.itertuples(index=False)]
    for special in ("/dev/zero", fifo, str(tmp_path)):
        assert [(row[1], row[-1]) for row in rows if row[0] == special] == [(0, "not a regular file")]
    assert [(row[1], "NUL" in row[-1]) for row in rows if row[0] == nul] == [(0, True)]
    expected = barscan.dask.scan_files(good, client=client, **OPTIONS).compute()
    assert [row for row in rows if row[0] in good] == [tuple(row) for row in expected.itertuples(index=False)]


@pytest.mark.parametrize("name,options,read,errors", PDF_PAGE_ERRORS, ids=[case[0] for case in PDF_PAGE_ERRORS])
def test_a_pdf_page_that_cannot_be_rendered_is_an_error_row(client, name, options, read, errors):
    pdf = str(ROOT / "tests" / "data" / name)
    frame = barscan.dask.scan_files([pdf], client=client, **options).compute()
    rows = [(row.page, row.text, row.error) for row in frame.itertuples(index=False)]
    assert [(page, text) for page, text, error in rows if not error and text] == [(page, "Pdf-Fine") for page in read]
    failed = [(page, error) for page, _, error in rows if error]
    assert [page for page, _ in failed] == [page for page, _ in errors]
    for (_, error), (_, part) in zip(failed, errors):
        assert part in error


@pytest.mark.parametrize("options,extra", [({}, []), ({"page": 2}, ["--page", "2"])], ids=["every page", "page 2"])
def test_a_file_of_which_no_page_reads_is_a_row_per_page(tmp_path, client, options, extra):
    symbols = [samples.zint_bitmap(str(tmp_path), "CODE39", "PAGE-%d" % n) for n in (1, 2, 3)]
    every_page = samples.tiff_bytes([samples.page(samples.PAGE_W, samples.PAGE_H, s) for s in symbols])
    for n in range(3):
        every_page = samples.spoil_strips(every_page, n)
    (tmp_path / "every-page.tif").write_bytes(every_page)
    # Blank pages with the middle one damaged: pages were read, none with a barcode.
    blank = samples.spoil_strips(samples.tiff_bytes([samples.blank_page()] * 3), 1)
    (tmp_path / "blank-pages.tif").write_bytes(blank)
    files = [str(tmp_path / "every-page.tif"), str(tmp_path / "blank-pages.tif")]
    frame = barscan.dask.scan_files(files, client=client, **options).compute()
    rows = [tuple(row) for row in frame.itertuples(index=False)]
    assert rows == json_rows(files, extra)
    failed = [2] if options else [1, 2, 3]
    assert [(row[1], row[-1].startswith("cannot be decoded")) for row in rows if row[0] == files[0]] == \
        [(n, True) for n in failed]
    # Pages 1 and 3 were read without a barcode: rows of their own, then the file's.
    assert [row[1] for row in rows if row[0] == files[1]] == ([2] if options else [1, 2, 3, 0])
    # The one-file read has nothing to give and raises.
    with pytest.raises(barscan.ReadError):
        barscan.read_barcodes(files[0], **options)


def test_glob_and_the_default_client(batch, client):
    folder, files = batch
    # client=None: the default client, the one made last.
    frame = barscan.dask.scan_files(str(folder / "kind0-*.png"), **OPTIONS).compute()
    assert frame["text"].tolist() == ["DASK-39"] * COPIES
    missing = barscan.dask.scan_files([str(folder / "missing.png")], client=client).compute()
    assert "No such file" in missing["error"].iloc[0]
    with pytest.raises(TypeError):
        barscan.dask.scan_files(files, client=client, colour="blue")
    with pytest.raises(ValueError):
        barscan.dask.scan_files(files, client=client, chunk_size=0)


def run_both(files, client, extra=()):
    """(exit status, stdout, stderr) of python3 -m barscan.dask on the client's
    scheduler and of barscan with the package's defaults, on the same files."""
    dask = subprocess.run([sys.executable, "-m", "barscan.dask", "--scheduler", client.scheduler.address, *extra,
                           *files], capture_output=True, timeout=300, check=False)
    command = subprocess.run([os.environ["BARSCAN_EXE"], "--format", "csv", "--no-progress", *BARSCAN_OPTIONS,
                              *extra, *files], capture_output=True, timeout=300, check=False)
    return (dask.returncode, dask.stdout, dask.stderr), (command.returncode, command.stdout, command.stderr)


def test_the_command_line_prints_barscans_csv_with_its_exit_statuses(batch, client):
    folder, files = batch
    good, blank, broken, damaged = (str(folder / n) for n in ("kind1-0.png", "blank.png", "broken.png",
                                                              "damaged.tif"))
    latin = os.fsdecode(folder / os.fsdecode(b"latin-\xe9.png"))
    cases = [([good, latin], 0), ([good, str(folder / "kind2-*.png")], 0), ([good, blank], 4),
             ([blank, broken, good], 1),
             ([damaged, blank], 1), ([str(folder / "none-*.png"), good], 4), ([good, blank, good], 4),
             ([str(folder / "kind2-*.png"), str(folder / "kind2-1.png")], 0)]
    for listed, status in cases:
        dask, command = run_both(listed, client)
        assert dask[0] == status, (listed, dask[2])
        if not any("*" in f for f in listed):  # patterns are the shell's business for barscan
            assert dask[:2] == command[:2], listed
    # A file matched again is read once, where it first came.
    dask, _ = run_both([str(folder / "kind2-*.png"), str(folder / "kind2-1.png")], client)
    assert [r[0] for r in csv.reader(io.StringIO(dask[1].decode()))][1:] == \
        [str(folder / ("kind2-%d.png" % c)) for c in range(COPIES)]
    # A file or page that cannot be read is reported on standard error, like barscan does it.
    dask, command = run_both([damaged, broken], client)
    assert dask[2].decode().splitlines() == [line.replace("barscan:", "barscan.dask:", 1)
                                             for line in command[2].decode().splitlines()]
    for extra in (["--workers", "0"], ["--chunk-size", "0"], ["--no-such-option"]):
        dask = subprocess.run([sys.executable, "-m", "barscan.dask", *extra, good], capture_output=True,
                              timeout=120, check=False)
        assert dask.returncode == 2, extra
    # The engine alone, through the command line's option.
    dask, command = run_both([str(folder / "kind1-*.png")], client, ["--no-try-harder"])
    assert dask[0] == 0
    assert [r[3] for r in csv.reader(io.StringIO(dask[1].decode()))][1:] == ['Dask, "quoted" 128'] * COPIES
