#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
# Builds and installs the barscan package: CMake builds the extension from the
# repository (the engine, the reader and the entry point linked in statically),
# setuptools installs it with the package's Python files. Works offline with
# Debian's setuptools and pybind11:
#   /usr/bin/python3 -m venv --system-site-packages venv
#   venv/bin/pip install --no-build-isolation ./python
# The package is under the Apache License 2.0. Where poppler's core headers
# (Debian: libpoppler-private-dev) are found (and
# BARSCAN_WITH_PDF is not 0) it also carries the PDF module libbarcode_pdf.so,
# which links poppler and is under the GPL, version 3 or later; without the
# module PDF files raise ReadError ("PDF support is not installed") and every
# other format reads as before.
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
# The repository; BARSCAN_SOURCE_ROOT names it when this folder is a copy.
ROOT = pathlib.Path(os.environ.get("BARSCAN_SOURCE_ROOT", HERE.parent)).resolve()


def with_pdf():
    if os.environ.get("BARSCAN_WITH_PDF", "1") == "0":
        return False
    return have_poppler_core()


def have_poppler_core():
    """Whether poppler and its core headers, which the PDF module is built on, are installed."""
    found = subprocess.run(["pkg-config", "--variable=includedir", "poppler"], capture_output=True, text=True,
                           check=False)
    return found.returncode == 0 and (pathlib.Path(found.stdout.strip()) / "poppler" / "SplashOutputDev.h").exists()


WITH_PDF = with_pdf()
APACHE = "License :: OSI Approved :: Apache Software License"
GPL3 = "License :: OSI Approved :: GNU General Public License v3 or later (GPLv3+)"
if WITH_PDF:
    LICENSE = "Apache-2.0 AND GPL-3.0-or-later"
    LICENSE_NOTE = ("The package is under the Apache License 2.0, except its PDF module barscan/libbarcode_pdf.so, "
                    "which links poppler and is under the GNU GPL, version 3 or later.")
else:
    LICENSE = "Apache-2.0"
    LICENSE_NOTE = ("The package is under the Apache License 2.0. It was built without the PDF module (poppler's core "
                    "headers were not found, or BARSCAN_WITH_PDF=0): PDF files raise ReadError, every other format reads.")


def version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\([^)]*VERSION\s+([0-9.]+)", text).group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        target = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve()
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        jobs = os.environ.get("BARSCAN_BUILD_JOBS", "4")
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DBARCODE_BUILD_TESTS=OFF", "-DBARCODE_BUILD_BENCH=OFF", "-DBARCODE_BUILD_CLI=OFF",
                        "-DBARCODE_INSTALL=OFF", "-DBARCODE_BUILD_PYTHON=ON",
                        "-DBARCODE_WITH_PDF=" + ("ON" if WITH_PDF else "OFF"),
                        "-DBARSCAN_PYTHON=" + sys.executable], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "barscan_python", "-j", jobs], check=True)
        built = build / "python" / "barscan" / target.name
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)
        # The PDF module, which the extension loads from beside itself.
        module = built.parent / "libbarcode_pdf.so"
        if WITH_PDF:
            shutil.copyfile(module, target.parent / module.name)


setup(
    name="barscan",
    version=version(),
    description="Reads one-dimensional barcodes from images, one by one or in batches on a Dask cluster",
    long_description=LICENSE_NOTE,
    long_description_content_type="text/plain",
    license=LICENSE,
    classifiers=[APACHE, GPL3] if WITH_PDF else [APACHE],
    python_requires=">=3.9",
    packages=["barscan", "barscan.dask"],
    package_dir={"": "."},
    package_data={"barscan": ["py.typed", "*.pyi"], "barscan.dask": ["*.pyi"]},
    ext_modules=[CMakeExtension("barscan._barscan")],
    cmdclass={"build_ext": CMakeBuild},
    install_requires=["numpy"],
    extras_require={"dask": ["dask", "distributed", "pandas"], "pil": ["Pillow"]},
    zip_safe=False,
)
