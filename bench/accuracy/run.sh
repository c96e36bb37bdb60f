#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Generates the degraded set and scores barscan (with and without the
# grey-level path, when it has --no-try-harder) and the installed peers on it
# and, when --corpus is given, on that folder too. Prints markdown tables.
#   bench/accuracy/run.sh [--barscan PATH] [--corpus DIR] [--out DIR] [--report FILE] [-j N] [--per N]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
py=/usr/bin/python3
barscan=$root/build/cli/barscan
corpus=
out=$root/build/accuracy
report=
jobs=4
per=10

while [ $# -gt 0 ]; do
    case $1 in
        --barscan) barscan=$2; shift 2 ;;
        --corpus) corpus=$2; shift 2 ;;
        --out) out=$2; shift 2 ;;
        --report) report=$2; shift 2 ;;
        -j|--jobs) jobs=$2; shift 2 ;;
        --per) per=$2; shift 2 ;;
        -h|--help) sed -n '3,7p' "$0"; exit 0 ;;
        *) echo "run.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done
[ -x "$barscan" ] || { echo "run.sh: no barscan at $barscan (build the project first)" >&2; exit 2; }

set -- --reader "ours=$barscan --multiple-read" --reader "ours-defaults=$barscan"
if timeout 60 "$barscan" --help | grep -q -- --no-try-harder; then
    set -- "$@" --reader "engine=$barscan --no-try-harder --multiple-read"
fi

mkdir -p "$out"
# A new set whenever the generator or its count changed; else the last one.
stamp="per=$per $(cat "$here/make_degraded.py" | cksum)"
if [ ! -f "$out/degraded/manifest.tsv" ] || [ "$(cat "$out/degraded/stamp" 2>/dev/null)" != "$stamp" ]; then
    rm -rf "$out/degraded"
    timeout 1800 "$py" "$here/make_degraded.py" "$out/degraded" --per "$per" -j "$jobs" >&2
    echo "$stamp" > "$out/degraded/stamp"
fi

tables=$out/accuracy.md
{
    echo "# Accuracy, $(date -u '+%Y-%m-%d %H:%M UTC'), $("$barscan" --version 2>/dev/null || echo barscan)"
    echo
    timeout 3600 "$py" "$here/score.py" "$out/degraded" "$@" -j "$jobs" --title "Degraded set (zint)" \
        --misses "$out/degraded-misses.md"
    if [ -n "$corpus" ]; then
        echo
        timeout 3600 "$py" "$here/score.py" "$corpus" "$@" -j "$jobs" --title "Corpus $(basename "$corpus")" --misses
    fi
} > "$tables"
cat "$tables"
[ -z "$report" ] || cp "$tables" "$report"
echo "run.sh: tables in $tables, misses of the degraded set in $out/degraded-misses.md" >&2
