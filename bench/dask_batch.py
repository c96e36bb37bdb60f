#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
# Measures how barscan.dask scales: builds a batch of 200 A4 pages (those of
# parallel_batch.py), scans it on local clusters of 1, 2 and 4 worker
# processes, checks that the rows are the same, prints pages per second and
# the speed-up over one worker.
#   /usr/bin/python3 bench/dask_batch.py [--build build] [--pages 200] [--repeat 3] [--no-try-harder]
import argparse
import os
import sys
import tempfile
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "bench"))
import parallel_batch  # noqa: E402  (the batch of pages)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the CMake build folder")
    parser.add_argument("--pages", type=int, default=200)
    parser.add_argument("--repeat", type=int, default=3, help="runs per cluster size; the fastest counts")
    parser.add_argument("--chunk-size", type=int, default=5, help="files per task")
    parser.add_argument("--workers", default="1,2,4", help="cluster sizes, comma-separated")
    parser.add_argument("--no-try-harder", action="store_true", help="read with the engine alone")
    args = parser.parse_args()

    package = os.path.join(args.build, "python")
    if not os.path.exists(os.path.join(package, "barscan", "__init__.py")):
        sys.exit("%s holds no built barscan package (cmake --build %s --target barscan_python)"
                 % (package, args.build))
    # The workers are new processes: they find the package through the environment.
    os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [package, os.environ.get("PYTHONPATH")]))
    sys.path.insert(0, package)
    import barscan.dask
    from distributed import Client, LocalCluster

    options = {"try_harder": not args.no_try_harder}
    sizes = [int(n) for n in args.workers.split(",")]
    with tempfile.TemporaryDirectory(prefix="barscan-dask-bench-") as folder:
        files = parallel_batch.build_batch(folder, args.pages)
        print("batch: %d pages of %d x %d pixels, %d files per task, try_harder %s"
              % (len(files), parallel_batch.PAGE_W, parallel_batch.PAGE_H, args.chunk_size, options["try_harder"]))
        print("%8s %9s %10s %9s" % ("workers", "seconds", "pages/s", "speed-up"))
        base_time, base_rows = None, None
        for n in sizes:
            with LocalCluster(n_workers=n, threads_per_worker=1, processes=True, dashboard_address=":0") as cluster, \
                    Client(cluster) as client:
                # Every worker imports the package and reads once before the clock runs.
                barscan.dask.scan_files(files[:2 * n], client=client, chunk_size=1, **options).compute()
                best, rows = None, None
                for _ in range(args.repeat):
                    start = time.perf_counter()
                    frame = barscan.dask.scan_files(files, client=client, chunk_size=args.chunk_size,
                                                    **options).compute()
                    elapsed = time.perf_counter() - start
                    rows = frame.values.tolist()
                    best = elapsed if best is None else min(best, elapsed)
            if base_rows is None:
                base_time, base_rows = best, rows
            elif rows != base_rows:
                sys.exit("%d workers gave other rows than %d" % (n, sizes[0]))
            print("%8d %9.3f %10.1f %9.2f" % (n, best, len(files) / best, base_time / best))
        errors = sum(1 for r in base_rows if r[-1])
        print("rows identical for every cluster size (%d rows, %d errors)" % (len(base_rows), errors))


if __name__ == "__main__":
    main()
