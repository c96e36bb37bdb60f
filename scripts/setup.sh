#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages the project builds, tests and benchmarks with.
# Runs as root or through sudo; does nothing when everything is present.
set -euo pipefail
packages=(build-essential cmake pkg-config googletest libgtest-dev libbenchmark-dev
          libleptonica-dev libzint-dev zint libcli11-dev nlohmann-json3-dev python3
          libpng-dev libjpeg-dev libtiff-dev libdeflate-dev libzxing-dev libzbar-dev
          libpoppler-cpp-dev img2pdf qpdf man-db)
# The fuzz targets of CI (fuzz/run_all.sh --strict).
packages+=(clang libclang-rt-14-dev)
# The Debian packages (debian/) and their checks.
packages+=(debhelper dh-python lintian python3-dev)
# The Python package (pybind11), its tests and its Dask batches.
packages+=(pybind11-dev python3-pybind11 python3-numpy python3-pil python3-pytest python3-dask
           python3-distributed python3-pandas python3-setuptools python3-venv python3-mypy)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}"
