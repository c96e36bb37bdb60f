#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs what is missing, builds, and scans the bundled samples with barscan.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target barscan
status=0
./build/cli/barscan "$@" samples/ || status=$?
# 4 means some sample page holds no barcode, which the blank sample does on purpose.
[ "$status" -eq 0 ] || [ "$status" -eq 4 ] || exit "$status"
