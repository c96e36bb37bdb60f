#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Writes barscan's manual page from its --help text, so that the two cannot
# drift apart: option groups become tagged paragraphs, the other sections
# are kept as laid out. Usage: make_manpage.py BARSCAN OUTPUT
import subprocess
import sys

# Where --help starts option descriptions (the formatter's column width).
COLUMN = 34


def roff(text):
    """Text safe inside a roff line: backslashes escaped, hyphens as minus signs."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def sections(lines):
    """(heading, body lines) for every unindented heading line."""
    found = []
    for text in lines:
        if not text.strip() or text.startswith("Usage:"):
            continue
        if not text.startswith(" "):
            found.append((text.rstrip(":"), []))
        elif found:
            found[-1][1].append(text)
    return found


def options(body):
    """Tagged paragraphs: an option line, its description beside or below it."""
    out = []
    for i, text in enumerate(body):
        if text[:COLUMN].strip() == "":
            out.append(roff(text.strip()))
            continue
        below = i + 1 < len(body) and body[i + 1][:COLUMN].strip() == ""
        names, what = (text, "") if below or len(text) <= COLUMN else (text[:COLUMN], text[COLUMN:])
        # Long option lines may break after a comma (\: marks the place).
        out += [".TP", "\\fB" + roff(names.strip()).replace(",", ",\\:") + "\\fR"]
        if what.strip():
            out.append(roff(what.strip()))
    return out


def main():
    barscan, output = sys.argv[1], sys.argv[2]
    run = lambda *args: subprocess.run([barscan] + list(args), capture_output=True, text=True, check=True).stdout
    lines = run("--help").rstrip("\n").split("\n")
    version = run("--version").split()[-1]
    summary = lines[0]
    out = ['.TH BARSCAN 1 "" "barscan %s" "User Commands"' % version,
           ".SH NAME", "barscan \\- " + roff(summary[0].lower() + summary[1:].rstrip(".")),
           ".SH SYNOPSIS", ".B barscan", "[\\fIOPTIONS\\fR] [\\fIinputs\\fR...]",
           ".SH DESCRIPTION", roff(summary)]
    for heading, body in sections(lines[1:]):
        out.append(".SH " + roff(heading.upper()))
        if body and (body[0].startswith("  -") or body[0].startswith("  inputs")):
            out += options(body)
        else:
            out += [".nf"] + [roff(text[2:]) for text in body] + [".fi"]
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
