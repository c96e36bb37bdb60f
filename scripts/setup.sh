#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the Debian packages the project builds, tests and benchmarks with.
#   scripts/setup.sh            everything (what scripts/test.sh needs)
#   scripts/setup.sh --runtime  only what building and running barscan needs
# Runs as root or through sudo; does nothing when everything is present.
set -euo pipefail
# Building the libraries and barscan, and reading every image format.
packages=(build-essential cmake pkg-config libleptonica-dev libcli11-dev nlohmann-json3-dev python3
          libpng-dev libjpeg-dev libtiff-dev libdeflate-dev libpoppler-private-dev)
case "${1:-}" in
  --runtime) ;;
  "")
    # The tests, the comparisons with the peers and the benchmarks.
    packages+=(googletest libgtest-dev libbenchmark-dev libzint-dev zint libzxing-dev libzbar-dev
               img2pdf qpdf man-db)
    # The fuzz targets of CI (fuzz/run_all.sh --strict).
    packages+=(clang libclang-rt-14-dev)
    # The Debian packages (debian/) and their checks.
    packages+=(debhelper dh-python lintian python3-dev)
    # The Python package (pybind11), its tests and its Dask batches.
    packages+=(pybind11-dev python3-pybind11 python3-numpy python3-pil python3-pytest python3-dask
               python3-distributed python3-pandas python3-setuptools python3-venv python3-mypy)
    # The check of barscan's JSON against its schema.
    packages+=(python3-jsonschema)
    # The reference of the public headers (docs/).
    packages+=(doxygen)
    ;;
  *) echo "usage: $0 [--runtime]" >&2; exit 2 ;;
esac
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
