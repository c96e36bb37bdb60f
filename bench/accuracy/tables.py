# SPDX-License-Identifier: Apache-2.0
# What each reader did on each file (symbols found, false reads, errors,
# time), and the markdown tables made from it: totals, per symbology, per
# condition, and optionally the files each reader missed.
from collections import defaultdict
from dataclasses import dataclass, field

import manifest


@dataclass
class FileResult:
    found: set = field(default_factory=set)   # indices of the page's symbols that were read
    false: list = field(default_factory=list)  # (type, text) reads that match no symbol
    error: str = None


class Outcome:
    """Everything one reader did over a run."""

    def __init__(self):
        self.files = {}
        self.wall = 0.0
        self.cpu = 0.0

    def add(self, page, reads, error, wall, cpu):
        result = FileResult(error=error)
        uncounted = any(not s.counted for s in page.symbols)
        for kind, text in reads:
            # On a page of a kind barscan does not read, only reads of the
            # kinds it does read count.
            if uncounted and kind not in manifest.SYMBOLOGIES:
                continue
            i = manifest.match(page, kind, text, result.found)
            if i is not None and not page.symbols[i].counted:
                continue
            if i is None and manifest.on_page(page, text):
                continue
            if i is None:
                result.false.append((kind, text))
            else:
                result.found.add(i)
        self.files[page.file] = result
        self.wall += wall
        self.cpu += cpu

    def tally(self, pages):
        """(found, symbols, false reads, files with an error) over pages."""
        found = symbols = false = errors = 0
        for p in pages:
            r = self.files[p.file]
            found += sum(1 for i in r.found if p.symbols[i].counted)
            symbols += sum(1 for s in p.symbols if s.counted)
            false += len(r.false)
            errors += r.error is not None
        return found, symbols, false, errors


def _table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "|".join("---" for _ in header) + "|"]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def _cell(found, symbols, false):
    return f"{found}/{symbols} ({false})" if symbols else f"({false})"


def _grouped(pages, outcomes, names, key, label):
    groups = defaultdict(list)
    for p in pages:
        groups[key(p)].append(p)
    rows = []
    for g in sorted(groups):
        cells = []
        for n in names:
            found, symbols, false, _ = outcomes[n].tally(groups[g])
            cells.append(_cell(found, symbols, false))
        rows.append([g, len(groups[g])] + cells)
    found_false = [f"{n} found/symbols (false)" for n in names]
    return _table([label, "files"] + found_false, rows)


def _summary(pages, outcomes, names):
    empty = [p for p in pages if not p.symbols]
    rows = []
    for n in names:
        o = outcomes[n]
        found, symbols, false, errors = o.tally(pages)
        flagged = sum(1 for p in empty if o.files[p.file].false)
        share = f"{100.0 * found / symbols:.1f} %" if symbols else "-"
        per100 = f"{100.0 * false / symbols:.2f}" if symbols else "-"
        rows.append([n, f"{found}/{symbols}", share, false, per100, f"{flagged}/{len(empty)}", errors,
                     f"{o.wall:.1f}", f"{o.cpu:.1f}", f"{1000.0 * o.wall / max(1, len(pages)):.0f}"])
    header = ["reader", "found/symbols", "found", "false reads", "false per 100 symbols", "no-barcode files with a read",
              "errors", "wall s", "cpu s", "ms/file"]
    return _table(header, rows)


def misses(pages, outcomes, names):
    """Markdown list, per reader, of the files with a missed symbol, a false read or an error."""
    out = []
    for n in names:
        lines = []
        for p in pages:
            r = outcomes[n].files[p.file]
            missed = [s.expected for i, s in enumerate(p.symbols) if i not in r.found and s.counted]
            if not missed and not r.false and r.error is None:
                continue
            what = []
            if missed:
                what.append("missed " + ", ".join(missed))
            if r.false:
                what.append("false " + ", ".join(f"{t}:{x!r}" for t, x in r.false))
            if r.error:
                what.append("error " + r.error)
            lines.append(f"- `{p.file}` ({p.condition}): " + "; ".join(what))
        out.append(f"### {n}: {len(lines)} files\n\n" + ("\n".join(lines) if lines else "(none)"))
    return "### Files missed or misread\n\n" + "\n\n".join(out) + "\n"


def render(pages, outcomes, names):
    parts = [
        "### Totals\n\n" + _summary(pages, outcomes, names),
        "### Per symbology (false reads in brackets; NONE = files without a barcode)\n\n"
        + _grouped(pages, outcomes, names, lambda p: p.group, "symbology"),
        "### Per condition\n\n" + _grouped(pages, outcomes, names, lambda p: p.condition, "condition"),
    ]
    return "\n\n".join(parts) + "\n"
