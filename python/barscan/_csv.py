# SPDX-License-Identifier: Apache-2.0
"""Rows of barscan's CSV output for one file, with an error column, row for
row as barscan --format json reports the file: one row per barcode, one per
page that could not be read (its page and error, an empty type) and, in a
file of several pages, one per page read without a barcode (its page, an
empty type and error), in page order; a file without a barcode adds one row
with page 0 and an empty type,
unless no page of it could be read; a file that cannot be opened or decoded
at all is one row with page 0 and its error."""
import base64
import os

from ._barscan import _read_file_pages

COLUMNS = ["file", "page", "type", "text", "x", "y", "width", "height", "direction", "identifier", "gs1", "bytes",
           "error"]


def file_rows(path, **options):
    """The rows of one file, as tuples in COLUMNS order. Never raises for the
    file itself: what went wrong is in the error column."""
    name = os.fsdecode(path)
    try:
        # Not read_file: a file whose pages all fail is a row per page here,
        # where read_file raises.
        # The name's bytes: a name that is not UTF-8 reaches the file too.
        results, pages = _read_file_pages(os.fsencode(name), **options)
    except Exception as error:  # noqa: BLE001 (a failing file is a row, never a lost file)
        return [_empty_row(name, 0, _reason(name, str(error) or type(error).__name__))]
    barcodes = [(name, r.page, r.type, r.text, r.x, r.y, r.width, r.height, r.direction_name, r.identifier, r.gs1,
                 base64.b64encode(r.raw).decode("ascii"), "") for r in results]
    problems = [_empty_row(name, e.page, _reason(name, e.message)) for e in results.page_errors]
    only = options.get("page", 0)
    # Pages visited: every page, the one asked for, or up to the first with a barcode.
    last = only or pages
    if not options.get("multiple", True) and barcodes:
        last = barcodes[-1][1]
    visited = range(only or 1, last + 1)
    # In a file of several pages, each page read without a barcode is a row of its own.
    done = {row[1] for row in problems + barcodes}
    empty = [_empty_row(name, page, "") for page in visited if page not in done] if pages > 1 else []
    # A page's error before its barcodes (a stable sort keeps each kind's order).
    rows = sorted(problems + barcodes + empty, key=lambda row: (row[1], row[2] != ""))
    if not barcodes and len(results.page_errors) < len(visited):
        rows.append(_empty_row(name, 0, ""))
    return rows


def _reason(name, message):
    """The message without the file name it may start with: the file column
    names the file already."""
    return message[len(name) + 2:] if message.startswith(name + ": ") else message


def _empty_row(name, page, error):
    return (name, page, "", "", 0, 0, 0, 0, "", "", "", "", error)


def escape_name(name):
    """A file name or message as barscan prints it in text and CSV: control
    characters, the backslash and each byte that is not part of valid UTF-8
    written as \\xHH (names come from os.fsdecode, whose surrogates stand for
    such bytes)."""
    out = []
    for c in name:
        code = ord(c)
        if 0xDC80 <= code <= 0xDCFF:
            code -= 0xDC00
        elif not (code < 0x20 or code == 0x7F or c == "\\"):
            out.append(c)
            continue
        out.append("\\x%02X" % code)
    return "".join(out)


def field(value):
    """A CSV field as barscan writes it: quoted when it holds a comma, a quote
    or a line break, with quotes doubled."""
    text = str(value)
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def line(row):
    return ",".join(field(v) for v in row) + "\n"
