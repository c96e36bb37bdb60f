#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Builds the libFuzzer targets with clang in build-fuzz/ and runs every target
# (the memory target once per image format, each from the seeds kept in
# fuzz/seeds/) for SECONDS each, at most FUZZ_JOBS (4) at a time.
#   fuzz/run_all.sh [--strict] SECONDS
# Without --strict a run goes on after a crash, an out-of-memory or a
# time-out, to find as many as it can. With --strict (CI) a run stops at the
# first crash, leak, time-out or out-of-memory, and the script then fails.
set -eu
strict=0
if [ "${1:-}" = "--strict" ]; then
    strict=1
    shift
fi
[ $# -eq 1 ] || { echo "usage: fuzz/run_all.sh [--strict] SECONDS" >&2; exit 2; }
seconds=$1
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
seeds=$root/fuzz/seeds
jobs=${FUZZ_JOBS:-4}

command -v clang++ >/dev/null || { echo "run_all.sh: clang++ missing (apt-get install clang libclang-rt-14-dev)" >&2; exit 2; }
CC=clang CXX=clang++ timeout 600 cmake -S "$root" -B "$build" -DBARCODE_FUZZ=ON -DBARCODE_BUILD_TESTS=OFF \
    -DBARCODE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
timeout 3600 cmake --build "$build" --target fuzz_read fuzz_memory fuzz_dib fuzz_grey fuzz_core \
    fuzz_pdf -j4 >/dev/null

# One run: target, corpus name, seed folder (or none). New finds go to
# build-fuzz/corpus/NAME, crashes to build-fuzz/artifacts/NAME/, the log to
# build-fuzz/logs/NAME.log; a strict run that fails leaves
# build-fuzz/failed/NAME. A strict run starts from the seeds alone.
rm -rf "$build/failed"
mkdir -p "$build/failed"
run() {
    target=$1 name=$2 from=$3
    [ "$strict" -eq 0 ] || rm -rf "$build/corpus/$name" "$build/artifacts/$name"
    mkdir -p "$build/corpus/$name" "$build/artifacts/$name" "$build/logs"
    set -- "$build/fuzz/$target" "$build/corpus/$name"
    [ -z "$from" ] || set -- "$@" "$from"
    set -- "$@" -artifact_prefix="$build/artifacts/$name/" -max_total_time="$seconds" -max_len=65536 \
        -timeout=20 -rss_limit_mb=2560
    [ "$strict" -eq 1 ] || set -- "$@" -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1
    status=0
    ASAN_OPTIONS=detect_leaks=1 timeout $((seconds + 120)) "$@" >"$build/logs/$name.log" 2>&1 || status=$?
    found=$(find "$build/artifacts/$name" -type f | wc -l)
    echo "$name: $(grep -o 'cov: [0-9]*' "$build/logs/$name.log" | tail -1), $found artifacts"
    if [ "$strict" -eq 1 ] && { [ "$status" -ne 0 ] || [ "$found" -ne 0 ]; }; then
        echo "run_all.sh: $name failed (exit $status); its log:" >&2
        tail -40 "$build/logs/$name.log" >&2
        touch "$build/failed/$name"
    fi
}

runs="fuzz_read:read: fuzz_dib:dib:$seeds/dib fuzz_grey:grey:$seeds/grey fuzz_core:core:$seeds/core"
runs="$runs fuzz_pdf:pdf:$seeds/pdf"
for format in png jpeg tiff gif bmp webp pdf; do
    runs="$runs fuzz_memory:memory-$format:$seeds/$format"
done
running=0
for r in $runs; do
    target=${r%%:*} rest=${r#*:}
    run "$target" "${rest%%:*}" "${rest#*:}" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait
        running=0
    fi
done
wait
echo "run_all.sh: artifacts under $build/artifacts/, logs under $build/logs/"
failed=$(ls "$build/failed")
if [ -n "$failed" ]; then
    echo "run_all.sh: failed: $failed" >&2
    exit 1
fi
