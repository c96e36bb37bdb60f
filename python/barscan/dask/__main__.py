# SPDX-License-Identifier: Apache-2.0
"""python3 -m barscan.dask --scheduler ADDRESS FILES...: scans files (or glob
patterns) on a Dask cluster and prints CSV (barscan's columns and error).
Without --scheduler a local cluster of --workers processes is started."""
import argparse
import sys

from .._csv import COLUMNS, line
from . import expand, scan_files


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python3 -m barscan.dask", description=__doc__.split("\n\n")[0])
    parser.add_argument("files", nargs="+", metavar="FILE", help="image files or glob patterns ('**' for folders)")
    parser.add_argument("--scheduler", metavar="ADDRESS", help="the scheduler, e.g. tcp://10.0.0.5:8786")
    parser.add_argument("--workers", type=int, default=2, help="worker processes of the local cluster (no --scheduler)")
    parser.add_argument("--chunk-size", type=int, default=8, help="files per task")
    parser.add_argument("--no-try-harder", action="store_true", help="read with the engine alone")
    args = parser.parse_args(argv)

    from distributed import Client, LocalCluster

    files = [f for pattern in args.files for f in expand(pattern)]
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
    out.write(",".join(COLUMNS) + "\n")
    for row in frame.itertuples(index=False):
        out.write(line(row))
    return 1 if (frame["error"] != "").any() else 0


if __name__ == "__main__":
    sys.exit(main())
