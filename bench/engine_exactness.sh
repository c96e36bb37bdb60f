#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks that two barscan builds give byte-identical engine output (JSON lines
# and the --log trace) over folders of images and several option sets.
# Usage: engine_exactness.sh OLD_BARSCAN NEW_BARSCAN [--log-limit N] [-j N] FOLDER_OR_FILE...
# (bench/exactness_inputs.py writes a folder's images in every pixel format.)
set -euo pipefail

if [ $# -lt 3 ]; then
    echo "usage: $0 OLD_BARSCAN NEW_BARSCAN [--log-limit N] [-j N] FOLDER_OR_FILE..." >&2
    exit 2
fi
old=$1 new=$2
shift 2
log_limit=40  # files traced with --log per option set (a photo page writes ~100 MB of trace)
jobs=5
while [ $# -gt 0 ]; do
    case $1 in
        --log-limit) log_limit=$2; shift 2 ;;
        -j) jobs=$2; shift 2 ;;
        *) break ;;
    esac
done

work=$(mktemp -d /tmp/engine-exactness.XXXXXX)
trap 'rm -rf "$work"' EXIT
find "$@" -type f \( -iname '*.png' -o -iname '*.tif' -o -iname '*.tiff' -o -iname '*.jpg' -o -iname '*.jpeg' \
    -o -iname '*.pgm' -o -iname '*.pbm' -o -iname '*.bmp' -o -iname '*.gif' \) | sort >"$work/files"
echo "$(wc -l <"$work/files") files"

# Every option set reads with the engine alone.
option_sets=(
    ""
    "--line-jump 1"
    "--skew-tolerance 3"
    "--oversampling"
    "--engine-defaults"
    "-s all --skew-tolerance 5"
    "--directions rows --noise-reduction 3 --despeckle"
    "--directions columns --noise-reduction 2 --color-threshold 90"
    "--no-multiple-read --directions 5"
    "--color-threshold 0"
    "--color-threshold 1"
    "--color-threshold 254 --line-jump 3"
    "--color-threshold 255"
    "--engine-defaults --color-threshold 200 --skew-tolerance 2"
)

# One traced read: the digest of the trace FILE's read writes with options OPTS.
trace_digest() {
    local bin=$1 opts=$2 f=$3 log
    log=$(mktemp "$work/log.XXXXXX")
    # shellcheck disable=SC2086
    "$bin" --no-try-harder $opts --format json --log "$log" "$f" >/dev/null 2>&1 || true
    printf '%s %s\n' "$(md5sum <"$log" | cut -d' ' -f1)" "$f"
    rm -f "$log"
}
export -f trace_digest
export work

failures=0
for opts in "${option_sets[@]}"; do
    # shellcheck disable=SC2086
    "$old" --no-try-harder $opts --format json -j "$jobs" --no-progress --files-from "$work/files" >"$work/old.json" 2>&1 || true
    # shellcheck disable=SC2086
    "$new" --no-try-harder $opts --format json -j "$jobs" --no-progress --files-from "$work/files" >"$work/new.json" 2>&1 || true
    if cmp -s "$work/old.json" "$work/new.json"; then
        echo "same   json  [$opts] ($(wc -l <"$work/old.json") lines)"
    else
        echo "DIFFER json  [$opts]"
        diff "$work/old.json" "$work/new.json" | head -20
        failures=$((failures + 1))
    fi

    # The trace, file by file (a spread of the list), compared by digest.
    total=$(wc -l <"$work/files")
    step=$(( total / log_limit > 0 ? total / log_limit : 1 ))
    awk -v s="$step" 'NR % s == 0' "$work/files" >"$work/traced"
    for bin in old new; do
        tr '\n' '\0' <"$work/traced" |
            xargs -0 -P "$jobs" -I{} bash -c 'trace_digest "$1" "$2" "$3"' _ "${!bin}" "$opts" {} |
            sort -k2 >"$work/$bin.md5"
    done
    traced=$(wc -l <"$work/traced")
    differ=$(join -a1 -a2 -e missing -o 0,1.1,2.1 -1 2 -2 2 "$work/old.md5" "$work/new.md5" | awk '$2 != $3' | tee "$work/differ" | wc -l)
    if [ "$differ" -eq 0 ]; then
        echo "same   trace [$opts] ($traced files)"
    else
        awk -v o="$opts" '{print "DIFFER trace [" o "] " $1}' "$work/differ"
    fi
    failures=$((failures + differ))
done

if [ "$failures" -ne 0 ]; then
    echo "$failures differences"
    exit 1
fi
echo "no differences"
