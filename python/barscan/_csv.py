# SPDX-License-Identifier: Apache-2.0
"""Rows of barscan's CSV output for one file, with an error column: one row
per barcode; a file without a barcode is one row with an empty type; a file
that cannot be read is one row with its error."""
import os

from . import _barscan

COLUMNS = ["file", "page", "type", "text", "x", "y", "width", "height", "direction", "error"]


def file_rows(path, **options):
    """The rows of one file, as tuples in COLUMNS order. Never raises for the
    file itself: what went wrong is in the error column."""
    name = os.fsdecode(path)
    try:
        results = _barscan.read_file(name, **options)
    except Exception as error:  # noqa: BLE001 (a failing file is a row, never a lost file)
        return [_empty_row(name, str(error) or type(error).__name__)]
    if not results:
        return [_empty_row(name, "")]
    return [(name, r.page, r.type, r.text, r.x, r.y, r.width, r.height, r.direction_name, "") for r in results]


def _empty_row(name, error):
    return (name, 0, "", "", 0, 0, 0, 0, "", error)


def field(value):
    """A CSV field as barscan writes it: quoted when it holds a comma, a quote
    or a line break, with quotes doubled."""
    text = str(value)
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def line(row):
    return ",".join(field(v) for v in row) + "\n"
