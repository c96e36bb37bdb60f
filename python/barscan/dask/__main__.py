# SPDX-License-Identifier: Apache-2.0
"""python3 -m barscan.dask --scheduler ADDRESS FILES...: scans files (or glob
patterns) on a Dask cluster and prints barscan's CSV, with barscan's exit
statuses. Without --scheduler a local cluster of --workers processes is
started."""
import argparse
import os
import sys

from .._csv import COLUMNS, escape_name, line
from . import expand, scan_files

EPILOG = """\
Output: barscan --format csv's, byte for byte: the header, then one row per
barcode; a file or page that cannot be read is reported on standard error as
"barscan.dask: NAME: [page N: ]REASON" and the other files are still read.
A file matched again (by another pattern, or through a link) is read once.

Exit status (as barscan's):
  0  every file held at least one barcode
  4  some file held no barcode (or a pattern matched no file)
  1  some file or page could not be read
  2  bad arguments; nothing was scanned
"""

EXIT_FOUND, EXIT_UNREADABLE, EXIT_USAGE, EXIT_NOTHING = 0, 1, 2, 4


def first_mentions(files):
    """The files without their later mentions, as barscan keeps them: the same
    file (device and inode) named again, through a link or by two patterns."""
    seen, kept = set(), []
    for name in files:
        try:
            st = os.stat(name)
            key = (st.st_dev, st.st_ino)
        except (OSError, ValueError):
            key = name
        if key not in seen:
            seen.add(key)
            kept.append(name)
    return kept


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python3 -m barscan.dask", description=__doc__.split("\n\n")[0],
                                     epilog=EPILOG, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("files", nargs="+", metavar="FILE", help="image files or glob patterns ('**' for folders)")
    parser.add_argument("--scheduler", metavar="ADDRESS", help="the scheduler, e.g. tcp://10.0.0.5:8786")
    parser.add_argument("--workers", type=int, default=2, help="worker processes of the local cluster (no --scheduler)")
    parser.add_argument("--chunk-size", type=int, default=8, help="files per task")
    parser.add_argument("--no-try-harder", action="store_true", help="read with the engine alone")
    args = parser.parse_args(argv)
    if args.workers < 1 or args.chunk_size < 1:
        parser.error("--workers and --chunk-size must be at least 1")

    from distributed import Client, LocalCluster

    err = sys.stderr
    files, status = [], EXIT_FOUND
    for pattern in args.files:
        found = expand(pattern)
        if not found:
            err.write("barscan.dask: %s: no files match\n" % escape_name(pattern))
            status = EXIT_NOTHING
        files += found
    files = first_mentions(files)
    if args.scheduler:
        client = Client(args.scheduler, timeout=60)
        cluster = None
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=":0")
        client = Client(cluster)
    try:
        frame = scan_files(files, client=client, chunk_size=args.chunk_size,
                           try_harder=not args.no_try_harder).compute()
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    out = sys.stdout
    try:
        out.write(",".join(COLUMNS[:-1]) + "\n")
        for row in frame.itertuples(index=False):
            name = escape_name(row.file)
            if row.error:
                err.write("barscan.dask: %s: %s%s\n" % (name, "page %d: " % row.page if row.page else "",
                                                        escape_name(row.error)))
                status = EXIT_UNREADABLE
            elif row.type:
                out.write(line((name,) + tuple(row)[1:-1]))
            elif row.page == 0 and status == EXIT_FOUND:
                status = EXIT_NOTHING  # a file without a barcode
        out.flush()
    except BrokenPipeError:  # the reader of the output stopped early (| head)
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
    return status


if __name__ == "__main__":
    sys.exit(main())
