#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Scores barcode readers on a folder with a manifest: runs every reader on
# every file (alternating the readers per file, files in parallel) and prints
# markdown tables of found symbols and false reads, and the time per reader.
#   /usr/bin/python3 bench/accuracy/score.py FOLDER [--reader NAME=CMD ...] [-j 4] [--misses [FILE]]
import argparse
import os
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import manifest  # noqa: E402
import readers  # noqa: E402
import tables  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def run_one(reader, path, timeout):
    """Runs reader on one file: (reads, error, wall seconds, cpu seconds)."""
    with tempfile.TemporaryFile() as out:
        start = time.perf_counter()
        proc = subprocess.Popen(reader.command(path), stdout=out, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
        timer = threading.Timer(timeout, proc.kill)
        timer.start()
        # wait4 gives the child's own CPU time, which a pool of threads cannot
        # tell apart through getrusage.
        _, status, usage = os.wait4(proc.pid, 0)
        timer.cancel()
        wall = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        stdout = out.read()
    if proc.returncode < 0 and wall >= timeout:
        return [], f"timed out after {timeout} s", wall, usage.ru_utime + usage.ru_stime
    try:
        reads, error = reader.parse(stdout, proc.returncode)
    except ValueError as e:
        reads, error = [], f"unparsable output ({e})"
    return reads, error, wall, usage.ru_utime + usage.ru_stime


def score(folder, pages, reader_list, jobs, timeout):
    """Runs every reader on every page; returns {reader name: tables.Outcome}."""
    outcomes = {r.name: tables.Outcome() for r in reader_list}
    lock = threading.Lock()

    def job(page, reader):
        reads, error, wall, cpu = run_one(reader, os.path.join(folder, page.file), timeout)
        with lock:
            outcomes[reader.name].add(page, reads, error, wall, cpu)

    # File by file, each file's readers in a rotated order, so that every
    # reader meets the same load of the machine.
    order = []
    for i, page in enumerate(pages):
        k = i % len(reader_list)
        order += [(page, r) for r in reader_list[k:] + reader_list[:k]]
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for f in [pool.submit(job, p, r) for p, r in order]:
            f.result()
    return outcomes


def main():
    ap = argparse.ArgumentParser(description="Scores barcode readers on a folder with a manifest.")
    ap.add_argument("folder", help="folder holding the images and manifest.tsv")
    ap.add_argument("--manifest", help="manifest file (default FOLDER/manifest.tsv)")
    ap.add_argument("--barscan", default=os.path.join(ROOT, "build", "cli", "barscan"),
                    help="barscan used when no --reader names one (default build/cli/barscan)")
    ap.add_argument("--reader", action="append", default=[], metavar="NAME=CMD",
                    help="a reader and its arguments, e.g. 'engine=build/cli/barscan --no-try-harder'; "
                         "the kind (barscan, ZXingReader, zbarimg) follows from the program's name; repeatable")
    ap.add_argument("--no-peers", action="store_true", help="leave out ZXingReader and zbarimg")
    ap.add_argument("-j", "--jobs", type=int, default=4, help="reader processes at a time (4)")
    ap.add_argument("--timeout", type=float, default=120, help="seconds one reader may take on one file (120)")
    ap.add_argument("--misses", nargs="?", const="-", metavar="FILE",
                    help="also list, per reader, the files it misses or misreads (into FILE, else after the tables)")
    ap.add_argument("--title", help="heading printed above the tables")
    ap.add_argument("--count", default="", metavar="KINDS",
                    help="also count symbols of these manifest symbologies, barscan's kinds read by name "
                         "(TELEPEN,CODE25_INDUSTRIAL,CODE25_IATA); give barscan -s and ZXingReader -format for them")
    args = ap.parse_args()

    chosen = [readers.parse_reader(s) for s in args.reader] or [readers.Reader("barscan", "barscan", [args.barscan])]
    if not args.no_peers:
        chosen += readers.peers()
    present = []
    for r in chosen:
        if readers.installed(r):
            present.append(r)
        else:
            print(f"score.py: {r.argv[0]} not found, {r.name} skipped", file=sys.stderr)
    if not present:
        sys.exit("score.py: no reader to run")

    counted = manifest.COUNTED | frozenset(k for k in args.count.split(",") if k)
    pages = manifest.load(args.folder, args.manifest, counted)
    start = time.perf_counter()
    outcomes = score(args.folder, pages, present, args.jobs, args.timeout)
    elapsed = time.perf_counter() - start

    if args.title:
        print(f"## {args.title}\n")
    print(f"{len(pages)} files, {sum(len(p.symbols) for p in pages)} symbols, "
          f"{sum(1 for p in pages if not p.symbols)} files without a barcode; "
          f"{len(present)} readers, {args.jobs} at a time, {elapsed:.1f} s in all.\n")
    names = [r.name for r in present]
    print(tables.render(pages, outcomes, names))
    if args.misses == "-":
        print(tables.misses(pages, outcomes, names))
    elif args.misses:
        with open(args.misses, "w", encoding="utf-8") as f:
            f.write(tables.misses(pages, outcomes, names))


if __name__ == "__main__":
    main()
