#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what building and scanning need, builds barscan alone (in
# build-samples/, without the tests, benchmarks and Python package) and scans
# the bundled samples with it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --runtime
cmake -S . -B build-samples -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBARCODE_BUILD_TESTS=OFF \
      -DBARCODE_BUILD_BENCH=OFF -DBARCODE_BUILD_PYTHON=OFF -DBARCODE_INSTALL=OFF
cmake --build build-samples -j "$(nproc 2>/dev/null || echo 2)" --target barscan
status=0
./build-samples/cli/barscan "$@" samples/ || status=$?
# 4 means some sample page holds no barcode, which the blank sample does on purpose.
[ "$status" -eq 0 ] || [ "$status" -eq 4 ] || exit "$status"
