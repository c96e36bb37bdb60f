#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks that two barscan builds give byte-identical engine output (JSON lines
# and the --log trace) over folders of images and several option sets.
# Usage: engine_exactness.sh OLD_BARSCAN NEW_BARSCAN [--log-limit N] FOLDER_OR_FILE...
set -euo pipefail

if [ $# -lt 3 ]; then
    echo "usage: $0 OLD_BARSCAN NEW_BARSCAN [--log-limit N] FOLDER_OR_FILE..." >&2
    exit 2
fi
old=$1 new=$2
shift 2
log_limit=40  # files traced with --log per option set (a photo page writes ~100 MB of trace)
if [ "${1:-}" = "--log-limit" ]; then log_limit=$2; shift 2; fi

work=$(mktemp -d /tmp/engine-exactness.XXXXXX)
trap 'rm -rf "$work"' EXIT
find "$@" -type f \( -iname '*.png' -o -iname '*.tif' -o -iname '*.tiff' -o -iname '*.jpg' -o -iname '*.pgm' \
    -o -iname '*.pbm' -o -iname '*.bmp' -o -iname '*.gif' \) | sort >"$work/files"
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
)

failures=0
for opts in "${option_sets[@]}"; do
    # shellcheck disable=SC2086
    "$old" --no-try-harder $opts --format json -j 6 --no-progress --files-from "$work/files" >"$work/old.json" 2>&1 || true
    # shellcheck disable=SC2086
    "$new" --no-try-harder $opts --format json -j 6 --no-progress --files-from "$work/files" >"$work/new.json" 2>&1 || true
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
    traced=0 differ=0
    while IFS= read -r f; do
        for bin in old new; do
            rm -f "$work/$bin.log"
            # shellcheck disable=SC2086
            "${!bin}" --no-try-harder $opts --format json --log "$work/$bin.log" "$f" >/dev/null 2>&1 || true
            md5sum <"$work/$bin.log" >"$work/$bin.md5"
        done
        traced=$((traced + 1))
        if ! cmp -s "$work/old.md5" "$work/new.md5"; then
            echo "DIFFER trace [$opts] $f"
            differ=$((differ + 1))
        fi
    done < <(awk -v s="$step" 'NR % s == 0' "$work/files")
    [ "$differ" -eq 0 ] && echo "same   trace [$opts] ($traced files)"
    failures=$((failures + differ))
done

if [ "$failures" -ne 0 ]; then
    echo "$failures differences"
    exit 1
fi
echo "no differences"
