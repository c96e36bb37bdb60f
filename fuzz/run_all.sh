#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Builds the libFuzzer targets with clang in build-fuzz/, draws the seeds of
# the file intake targets, and runs every target (the memory target once per
# image format) for SECONDS each, at most FUZZ_JOBS (4) at a time.
#   fuzz/run_all.sh SECONDS
set -eu
[ $# -eq 1 ] || { echo "usage: fuzz/run_all.sh SECONDS" >&2; exit 2; }
seconds=$1
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
jobs=${FUZZ_JOBS:-4}

command -v clang++ >/dev/null || { echo "run_all.sh: clang++ missing (apt-get install clang libclang-rt-14-dev)" >&2; exit 2; }
CC=clang CXX=clang++ timeout 600 cmake -S "$root" -B "$build" -DBARCODE_FUZZ=ON -DBARCODE_BUILD_TESTS=OFF \
    -DBARCODE_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
timeout 3600 cmake --build "$build" --target fuzz_read fuzz_memory fuzz_dib -j4 >/dev/null
rm -rf "$build/seeds"
timeout 600 /usr/bin/python3 "$root/fuzz/make_seeds.py" "$build/seeds"

# One run: target, corpus name, seed folder (or none). New finds go to
# build-fuzz/corpus/NAME, crashes to build-fuzz/artifacts/NAME/, the log to
# build-fuzz/logs/NAME.log. Fork mode keeps going after a crash, an
# out-of-memory or a time-out, so that one fault does not end the run.
run() {
    target=$1 name=$2 seeds=$3
    mkdir -p "$build/corpus/$name" "$build/artifacts/$name" "$build/logs"
    set -- "$build/fuzz/$target" "$build/corpus/$name"
    [ -z "$seeds" ] || set -- "$@" "$seeds"
    timeout $((seconds + 120)) "$@" -artifact_prefix="$build/artifacts/$name/" -max_total_time="$seconds" \
        -max_len=65536 -timeout=20 -rss_limit_mb=2560 -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
        >"$build/logs/$name.log" 2>&1 || true
    found=$(find "$build/artifacts/$name" -type f | wc -l)
    echo "$name: $(grep -o 'cov: [0-9]*' "$build/logs/$name.log" | tail -1), $found artifacts"
}

runs="fuzz_read:read: fuzz_dib:dib:$build/seeds/dib"
for format in png jpeg tiff gif bmp webp; do
    runs="$runs fuzz_memory:memory-$format:$build/seeds/$format"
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
