#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs a build into a temporary prefix, builds two outside projects on it
# (the CMake package; pkg-config alone), reads samples/ean13.png with each, checks
# that the shared libraries export their public interface and nothing else, and
# that PDF files are read through the module loaded on demand, that the
# CPack package holds what an installation does, and builds and checks the
# Debian packages (scripts/test_debian.sh).
#   scripts/test_install.sh [BUILD_DIR]    default build/ (configured and built when needed)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
pcdir=$(dirname "$(find "$prefix" -name barcode-engine.pc)")
libdir=$(dirname "$pcdir")
sample=$PWD/samples/ean13.png
# The reader's defaults drop the check digit; barscan's output is in samples/expected.txt.
expected="EAN13:590123412345"
expected_barscan=$(grep '^samples/ean13.png:' samples/expected.txt | cut -d: -f3-)
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs a reader program on the sample; it must print exactly the line in $want
# (the reader's line unless set).
expect_sample() {
  local name=$1
  shift
  local expected=${want:-$expected}
  local out
  if ! out=$("$@" "$sample" 2>/dev/null); then
    fail "$name exited with an error"
  elif [ "$out" != "$expected" ]; then
    fail "$name printed '$out', expected '$expected'"
  else
    echo "ok: $name"
  fi
}

version=$(sed -n 's/^project([^ ]* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=$("$prefix/bin/barscan" --version)
[ "$out" = "barscan $version" ] && echo "ok: barscan --version" || fail "barscan --version printed '$out'"
want=$expected_barscan expect_sample "installed barscan" "$prefix/bin/barscan"

# 1. CMake: find_package(BarcodeEngine CONFIG), shared and static reader.
cmake -S tests/package/cmake_consumer -B "$tmp/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_BUILD_TYPE=Release >"$tmp/cmake.log" 2>&1 || { cat "$tmp/cmake.log"; fail "CMake consumer configure"; }
cmake --build "$tmp/cmake" -j "$jobs" >>"$tmp/cmake.log" 2>&1 || { cat "$tmp/cmake.log"; fail "CMake consumer build"; }
expect_sample "CMake consumer, shared reader" "$tmp/cmake/read_shared"
expect_sample "CMake consumer, static reader" "$tmp/cmake/read_static"
expect_sample "CMake consumer, entry point" "$tmp/cmake/read_api"
readelf -d "$tmp/cmake/read_shared" | grep -q 'NEEDED.*libbarcode_reader\.so' || fail "read_shared does not load libbarcode_reader.so"
readelf -d "$tmp/cmake/read_static" | grep -q 'NEEDED.*libbarcode_' && fail "read_static loads a shared barcode library"

# 2. pkg-config: a C program on the engine, shared and static; the reader
# class, shared and static; the entry point. Each module alone, from a tree
# without the others' .pc files in the way (each brings what it requires).
if PKG_CONFIG_PATH="$pcdir" make -s -j "$jobs" -C tests/package/pkgconfig_consumer OUT="$tmp" >"$tmp/make.log" 2>&1; then
  expect_sample "pkg-config consumer, shared engine" env LD_LIBRARY_PATH="$libdir" "$tmp/read_png_shared"
  expect_sample "pkg-config consumer, static engine" "$tmp/read_png_static"
  expect_sample "pkg-config consumer, shared reader" env LD_LIBRARY_PATH="$libdir" "$tmp/read_reader_shared"
  expect_sample "pkg-config consumer, static reader" "$tmp/read_reader_static"
  expect_sample "pkg-config consumer, entry point" env LD_LIBRARY_PATH="$libdir" "$tmp/read_api"
  readelf -d "$tmp/read_reader_static" | grep -q 'NEEDED.*libbarcode_' && fail "read_reader_static loads a shared barcode library"
else
  cat "$tmp/make.log"
  fail "pkg-config consumer build"
fi

# The programs of README.md, as written, on the installed tree and the built Python package.
if [ -d "$build/python/barscan" ]; then
  PKG_CONFIG_PATH="$pcdir" PYTHONPATH="$(realpath "$build/python")" \
    /usr/bin/python3 tests/package/readme_examples.py "$tmp/readme" "$libdir" || fail "README examples"
else
  echo "skipped: README examples (no Python package built)"
fi

# 3. Exports: the shared engine exactly the functions its header marks public,
# the shared reader only names of its own namespace, none of them internal.
public=$(grep -o '^KZ_API [^(]*' "$prefix/include/barcode/barcode_engine.h" | awk '{print $NF}' | tr -d '*' | sort)
exported=$(nm -D --defined-only "$libdir/libbarcode_engine.so" | awk '{print $3}' | sort)
if [ "$public" = "$exported" ]; then
  echo "ok: libbarcode_engine.so exports its $(echo "$exported" | wc -l) public functions"
else
  fail "libbarcode_engine.so exports differ from the header:"
  diff <(echo "$public") <(echo "$exported") >&2 || true
fi
own='^(typeinfo for |typeinfo name for |vtable for )?VandrelBarcodeLib::'
stray=$(nm -DC --defined-only "$libdir/libbarcode_reader.so" | cut -d' ' -f3- | grep -Ev "$own" || true)
internal=$(nm -DC --defined-only "$libdir/libbarcode_reader.so" | cut -d' ' -f3- | cut -d'(' -f1 | grep '::detail::' || true)
if [ -z "$stray$internal" ]; then
  echo "ok: libbarcode_reader.so exports only the reader's classes"
else
  fail "libbarcode_reader.so exports more than its classes:"
  echo "$stray$internal" | head -20 >&2
fi
# One engine in a process: the shared reader loads the shared engine and holds
# no copy of its functions.
if nm --defined-only "$libdir/libbarcode_reader.so" | grep -q ' [Tt] KZ'; then
  fail "libbarcode_reader.so holds a copy of the engine"
else
  echo "ok: libbarcode_reader.so uses the shared engine"
fi

# 4. PDF: the programs link no poppler and load the installed module the first
# time they open a PDF; without it a PDF is an error of its own file and the
# files after it still read.
module=$libdir/barcode-engine/libbarcode_pdf.so
if [ -f "$module" ] && command -v img2pdf >/dev/null; then
  pdf=$tmp/ean13.pdf
  img2pdf "$sample" -o "$pdf"
  for program in "$prefix/bin/barscan" "$tmp/cmake/read_shared" "$tmp/cmake/read_static" "$libdir/libbarcode_reader.so"; do
    if ldd "$program" | grep -q poppler; then fail "$program links poppler"; else echo "ok: $(basename "$program") links no poppler"; fi
  done
  sample=$pdf want=$expected_barscan expect_sample "installed barscan, PDF" "$prefix/bin/barscan"
  sample=$pdf expect_sample "CMake consumer, shared reader, PDF" "$tmp/cmake/read_shared"
  # A program on the static reader finds the module in the library folder the
  # build installs to, or where BARCODE_PDF_MODULE says.
  sample=$pdf expect_sample "CMake consumer, static reader, PDF" env BARCODE_PDF_MODULE="$module" \
    "$tmp/cmake/read_static"
  mv "$module" "$tmp/aside.so"
  status=0
  out=$("$prefix/bin/barscan" "$pdf" "$sample" 2>"$tmp/err") || status=$?
  if [ "$status" -eq 1 ] && [ "$out" = "$sample:1:$expected_barscan" ] &&
     grep -q "^barscan: $pdf: PDF support is not installed: " "$tmp/err"; then
    echo "ok: installed barscan without the PDF module"
  else
    fail "installed barscan without the PDF module exited $status, printed '$out' and '$(cat "$tmp/err")'"
  fi
  mv "$tmp/aside.so" "$module"
else
  echo "skipped: PDF checks (no PDF module installed, or no img2pdf)"
fi

# 4. The CPack package holds the libraries, headers, CMake and pkg-config
# files, barscan with its man page and completion.
if command -v cpack >/dev/null && command -v dpkg >/dev/null; then
  (cd "$build" && cpack -G DEB -B "$tmp/deb" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack -G DEB"; }
  deb=$(find "$tmp/deb" -maxdepth 1 -name '*.deb' | head -n 1)
  if [ -n "$deb" ]; then
    listing=$(dpkg -c "$deb" | awk '{print $6}')
    missing=""
    for path in ./usr/bin/barscan ./usr/lib/libbarcode_engine.so.0 ./usr/lib/libbarcode_reader.so.0 \
                ./usr/lib/libbarcode_engine.a ./usr/lib/libbarcode_reader.a ./usr/include/barcode/barcode_engine.h \
                ./usr/include/barcode/BarcodeReader.h ./usr/include/barcode/barcode_api.h \
                ./usr/lib/cmake/BarcodeEngine/BarcodeEngineConfig.cmake ./usr/lib/pkgconfig/barcode-engine.pc \
                ./usr/lib/pkgconfig/barcode-reader.pc ./usr/share/man/man1/barscan.1 \
                ./usr/share/bash-completion/completions/barscan ./usr/share/doc/barcode-engine/LICENSE; do
      grep -qxF "$path" <<<"$listing" || missing="$missing $path"
    done
    [ -z "$missing" ] && echo "ok: Debian package contents" || fail "the Debian package lacks$missing"
  else
    fail "cpack made no .deb"
  fi
else
  echo "skipped: Debian package (no cpack or dpkg)"
fi

# 5. The Debian packages of debian/, built with debhelper and checked by lintian.
if command -v dpkg-buildpackage >/dev/null && command -v dh >/dev/null && command -v lintian >/dev/null; then
  ./scripts/test_debian.sh || fail "Debian packages (scripts/test_debian.sh)"
else
  echo "skipped: Debian packages (no dpkg-buildpackage, debhelper or lintian)"
fi

[ "$failures" -eq 0 ] || { echo "$failures install check(s) failed" >&2; exit 1; }
echo "install checks passed"
