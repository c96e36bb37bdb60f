# SPDX-License-Identifier: Apache-2.0
"""mypy --strict over programs on the package's type hints: a correct one
passes, and misspelt options, options of the wrong type and an unchecked
None from read_barcode are reported on the lines marked in bad.py. Run with
PYTHONPATH at the built package."""
import os
import pathlib
import re
import subprocess
import sys

import pytest

HERE = pathlib.Path(__file__).resolve().parent / "typing"
pytest.importorskip("mypy")


def mypy(program, tmp_path):
    # The built package is found through MYPYPATH, as an installed one would be through site-packages.
    env = dict(os.environ, MYPYPATH=os.environ.get("PYTHONPATH", ""))
    # Debian 12's mypy (1.0) types **options by a TypedDict only with this feature on.
    run = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--enable-incomplete-feature=Unpack",
                          "--no-incremental", "--cache-dir",
                          str(tmp_path / "cache"), str(program)],
                         capture_output=True, text=True, env=env, timeout=300, check=False)
    return run.returncode, run.stdout


def test_a_correct_program_passes(tmp_path):
    status, out = mypy(HERE / "good.py", tmp_path)
    assert status == 0, out


def test_bad_options_are_rejected(tmp_path):
    status, out = mypy(HERE / "bad.py", tmp_path)
    assert status == 1
    found = {(int(m.group(1)), m.group(2)) for m in re.finditer(r"bad\.py:(\d+): error: .*\[([a-z-]+)\]$", out, re.M)}
    marked = set()
    for number, line in enumerate((HERE / "bad.py").read_text().splitlines(), 1):
        m = re.search(r"# error: ([a-z-]+)$", line)
        if m:
            marked.add((number, m.group(1)))
    assert found == marked, out
