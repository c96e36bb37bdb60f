# SPDX-License-Identifier: Apache-2.0
"""Batches of image files scanned on a Dask cluster.

    from distributed import Client
    import barscan.dask
    frame = barscan.dask.scan_files("/scans/**/*.tif", client=Client("tcp://scheduler:8786"))
    frame.compute().to_csv("barcodes.csv", index=False)

The frame has barscan's CSV columns (file, page, type, text, x, y, width,
height, direction, identifier, gs1, bytes) and error, row for row as barscan --format json reports
each file. A file gives one row per barcode, one row per page that could
not be read (its page number and error, an empty type) and, in a file of
several pages, one per page read without a barcode (its page number, an
empty type and error), in page order; a
file without a barcode one more row with an empty type and page 0, unless
none of its pages could be read; a file that cannot be opened or decoded at
all one row with page 0 and its error. Rows come in
the order of the files. Workers must be able to import barscan and to open
the paths.
"""
import glob
import os

import pandas as pd

from .. import _barscan
from .._csv import COLUMNS, file_rows  # noqa: F401  (COLUMNS is part of the interface)

_DTYPES = {"file": object, "page": "int64", "type": object, "text": object, "x": "int64", "y": "int64",
           "width": "int64", "height": "int64", "direction": object, "identifier": object, "gs1": object,
           "bytes": object, "error": object}


def _frame(rows):
    return pd.DataFrame.from_records(rows, columns=COLUMNS).astype(_DTYPES)


def scan_chunk(paths, options):
    """The rows of a list of files, read one after the other (one task)."""
    return _frame([row for path in paths for row in file_rows(path, **options)])


def expand(paths):
    """A list of paths, or a glob pattern (str; '**' goes into folders) expanded
    here, sorted. A pattern that matches nothing and holds no wildcard is taken
    as a path, so that it gives an error row rather than nothing."""
    if isinstance(paths, (str, os.PathLike)):
        pattern = os.fspath(paths)
        found = sorted(glob.glob(pattern, recursive=True))
        if found or glob.has_magic(pattern):
            return found
        return [pattern]
    return [os.fspath(p) for p in paths]


def scan_files(paths, client=None, chunk_size=8, **options):
    """Scans files on a distributed.Client (the default client when None),
    one task per chunk_size files, and returns a Dask DataFrame of the rows
    (see the module's help). The tasks start at once on that client; compute
    the frame there (frame.compute() does when it is the default client, or
    client.compute(frame)).
    Options are those of barscan.read_file, checked here before any task
    starts (TypeError, ValueError)."""
    if not isinstance(chunk_size, int) or isinstance(chunk_size, bool) or chunk_size < 1:
        raise ValueError("chunk_size must be a whole number of at least 1, not %r" % (chunk_size,))
    _barscan.check_options(**options)
    files = expand(paths)
    import dask.dataframe as dd
    from distributed import default_client

    if client is None:
        client = default_client()
    meta = _frame([])
    if not files:
        return dd.from_pandas(meta, npartitions=1)
    chunks = [files[i:i + chunk_size] for i in range(0, len(files), chunk_size)]
    futures = client.map(scan_chunk, chunks, options=options, pure=False, key="barscan-chunk")
    return dd.from_delayed(futures, meta=meta, verify_meta=False)
