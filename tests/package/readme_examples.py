#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Runs every program of README.md as written: Python blocks with the
package on PYTHONPATH, C and C++ blocks built with pkg-config against the
installed tree on PKG_CONFIG_PATH (the module chosen by the header each
includes). They run in a folder that holds samples/ and, for the C engine's
example, samples/ean13.png as a binary PBM; each must exit 0 and print a text
of samples/expected.txt.
    readme_examples.py OUT_DIR [LIBDIR]    LIBDIR: where the shared libraries are
"""
import os
import pathlib
import re
import shlex
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
MODULE_OF_HEADER = {"barcode_api.h": "barcode-api", "BarcodeReader.h": "barcode-reader",
                    "barcode_engine.h": "barcode-engine"}


def blocks():
    text = (ROOT / "README.md").read_text()
    return [(m.group(1), m.group(2)) for m in re.finditer(r"^```(python|cpp|c)\n(.*?)^```$", text, re.M | re.S)]


def pkg_config(module):
    out = subprocess.run(["pkg-config", "--cflags", "--libs", module], capture_output=True, text=True, check=True)
    return shlex.split(out.stdout)


def command(language, source, out, index):
    """The command that runs the block, after building it where it is C or C++."""
    if language == "python":
        path = out / ("example%d.py" % index)
        path.write_text(source)
        return [sys.executable, str(path)]
    header = re.search(r"#include <barcode/([^>]+)>", source).group(1)
    path = out / ("example%d.%s" % (index, language))
    path.write_text(source)
    exe = out / ("example%d" % index)
    if language == "cpp":
        compiler = [os.environ.get("CXX", "c++"), "-std=c++17"]
    else:
        compiler = [os.environ.get("CC", "cc"), "-std=c99", "-pedantic"]
    build = compiler + ["-Wall", "-Wextra", "-Werror", str(path), "-o", str(exe)] + pkg_config(MODULE_OF_HEADER[header])
    subprocess.run(build, check=True)
    return [str(exe)] + (["samples/ean13.pbm"] if language == "c" else [])


def main():
    out = pathlib.Path(sys.argv[1]).resolve()
    out.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ)
    if len(sys.argv) > 2:
        env["LD_LIBRARY_PATH"] = sys.argv[2]
    run_dir = out / "run"
    (run_dir / "samples").mkdir(parents=True, exist_ok=True)
    for sample in (ROOT / "samples").iterdir():
        link = run_dir / "samples" / sample.name
        if not link.exists():
            link.symlink_to(sample)
    from PIL import Image
    Image.open(ROOT / "samples" / "ean13.png").convert("1", dither=Image.NONE).save(run_dir / "samples" / "ean13.pbm")
    texts = [line.split(":", 3)[3] for line in (ROOT / "samples" / "expected.txt").read_text().splitlines()
             if line and not line.startswith("#")]

    passed = failed = 0
    for index, (language, source) in enumerate(blocks(), 1):
        name = "README %s example %d" % (language, index)
        try:
            run = subprocess.run(command(language, source, out, index), capture_output=True, text=True, env=env,
                                 cwd=str(run_dir), timeout=300, check=False)
        except subprocess.CalledProcessError as error:
            print("FAIL: %s does not build: %s" % (name, error), file=sys.stderr)
            failed += 1
            continue
        if run.returncode == 0 and any(t in run.stdout for t in texts):
            print("ok: %s" % name)
            passed += 1
        else:
            print("FAIL: %s exited %d, printed %r, %r" % (name, run.returncode, run.stdout[-500:], run.stderr[-1500:]),
                  file=sys.stderr)
            failed += 1
    print("README examples: %d passed, %d failed" % (passed, failed))
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
