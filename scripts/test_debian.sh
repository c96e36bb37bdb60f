#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian packages from debian/ with dpkg-buildpackage in a copy of
# the tree (out of the source folder), runs lintian on them and fails on any
# error or warning, checks where each package puts its files and that only
# the PDF module's package depends on poppler, and scans the samples with the
# packages' barscan, unpacked (PNG, and PDF through the unpacked module).
#   scripts/test_debian.sh [OUT_DIR]    default: a temporary folder, removed after
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
if [ -n "${1:-}" ]; then
  out=$(realpath -m "$1")
  rm -rf "$out" && mkdir -p "$out"
else
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The tracked files and the new ones not ignored, as a clean clone has them.
tree=$out/barcode-engine-$version
mkdir -p "$tree"
git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' f; do
  [ -e "$f" ] && printf '%s\0' "$f"
done | tar --null -T - -cf - | tar -xf - -C "$tree"

jobs=$(nproc 2>/dev/null || echo 2)
start=$SECONDS
if (cd "$tree" && DEB_BUILD_OPTIONS="parallel=$jobs noautodbgsym" dpkg-buildpackage -us -uc -b) \
     >"$out/build.log" 2>&1; then
  echo "ok: dpkg-buildpackage ($((SECONDS - start)) s)"
else
  tail -n 60 "$out/build.log" >&2
  echo "FAIL: dpkg-buildpackage" >&2
  exit 1
fi
changes=$(ls "$out"/barcode-engine_"$version"_*.changes)

# lintian: every error and warning fails; the remaining tags (info,
# pedantic) are printed.
if lintian --fail-on error,warning --info --display-level '>=pedantic' "$changes" >"$out/lintian.log" 2>&1; then
  echo "ok: lintian ($(grep -c '^[IPX]:' "$out/lintian.log" || true) tags of lower severity)"
else
  fail "lintian:"
  cat "$out/lintian.log" >&2
fi
grep '^[IPX]:' "$out/lintian.log" | sort -u || true

deb() { ls "$out/$1"_"$version"_*.deb; }
# has PACKAGE PATH...: the package holds each path.
has() {
  local package=$1
  shift
  local listing
  listing=$(dpkg-deb -c "$(deb "$package")" | awk '{print $6}' | sed 's|^\./|/|')
  for path in "$@"; do
    grep -qxF "$path" <<<"$listing" || fail "$package lacks $path"
  done
}
lib=/usr/lib/$triplet
has libbarcode-engine0 "$lib/libbarcode_engine.so.0" "/usr/share/doc/libbarcode-engine0/copyright"
has libbarcode-reader0 "$lib/libbarcode_reader.so.0"
has libbarcode-engine-dev /usr/include/barcode/barcode_engine.h /usr/include/barcode/BarcodeReader.h \
  /usr/include/barcode/barcode_api.h "$lib/libbarcode_engine.so" "$lib/libbarcode_reader.so" \
  "$lib/libbarcode_engine.a" "$lib/libbarcode_reader.a" "$lib/libbarcode_api.a" \
  "$lib/cmake/BarcodeEngine/BarcodeEngineConfig.cmake" "$lib/pkgconfig/barcode-engine.pc" \
  "$lib/pkgconfig/barcode-reader.pc" "$lib/pkgconfig/barcode-api.pc"
has barscan /usr/bin/barscan /usr/share/man/man1/barscan.1.gz /usr/share/bash-completion/completions/barscan
has python3-barscan /usr/lib/python3/dist-packages/barscan/__init__.py /usr/lib/python3/dist-packages/barscan/py.typed
has barcode-engine-pdf "$lib/barcode-engine/libbarcode_pdf.so"
grep -q 'GPL-3' <(dpkg-deb --fsys-tarfile "$(deb barcode-engine-pdf)" | tar -xO ./usr/share/doc/barcode-engine-pdf/copyright) ||
  fail "barcode-engine-pdf's copyright file does not give the GPL"
dpkg-deb -f "$(deb barscan)" Recommends | grep -qw bash-completion || fail "barscan does not recommend bash-completion"
for package in libbarcode-engine0 libbarcode-reader0 libbarcode-engine-dev barscan python3-barscan; do
  if dpkg-deb -f "$(deb "$package")" Depends Pre-Depends Recommends | grep -q poppler; then
    fail "$package depends on poppler"
  fi
  if dpkg-deb -c "$(deb "$package")" | grep -q libbarcode_pdf; then fail "$package holds the PDF module"; fi
done
dpkg-deb -f "$(deb barcode-engine-pdf)" Depends | grep -q poppler || fail "barcode-engine-pdf does not depend on poppler"
dpkg-deb --ctrl-tarfile "$(deb libbarcode-engine0)" | tar -t | grep -q triggers ||
  fail "libbarcode-engine0 has no ldconfig trigger"
echo "ok: package contents and dependencies"

# The packages' barscan, unpacked together, reads a PNG, and a PDF through the
# module it finds in its own tree.
root=$out/root
for f in "$out"/*.deb; do dpkg-deb -x "$f" "$root"; done
want=$(grep '^samples/ean13.png:' samples/expected.txt | cut -d: -f3-)
got=$("$root/usr/bin/barscan" "$src/samples/ean13.png" 2>&1) || true
[ "$got" = "$want" ] && echo "ok: packaged barscan" || fail "packaged barscan printed '$got'"
if command -v img2pdf >/dev/null; then
  img2pdf "$src/samples/ean13.png" -o "$out/ean13.pdf"
  got=$("$root/usr/bin/barscan" "$out/ean13.pdf" 2>&1) || true
  [ "$got" = "$want" ] && echo "ok: packaged barscan, PDF" || fail "packaged barscan on a PDF printed '$got'"
fi

[ "$failures" -eq 0 ] || { echo "$failures Debian package check(s) failed" >&2; exit 1; }
echo "Debian package checks passed"
