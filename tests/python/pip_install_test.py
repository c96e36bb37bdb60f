# SPDX-License-Identifier: Apache-2.0
"""Installs the barscan package with pip, offline and without build
isolation, into a virtual environment made with Debian's Python, and reads a
sample with it. The package folder is copied first, so that the build leaves
nothing in the repository."""
import os
import pathlib
import shutil
import subprocess

ROOT = pathlib.Path(__file__).resolve().parents[2]


def test_pip_install_into_a_venv(tmp_path):
    venv = tmp_path / "venv"
    subprocess.run(["/usr/bin/python3", "-m", "venv", "--system-site-packages", str(venv)], check=True, timeout=120)
    source = tmp_path / "python"
    shutil.copytree(ROOT / "python", source, ignore=shutil.ignore_patterns("build", "*.egg-info", "__pycache__"))
    env = dict(os.environ, BARSCAN_SOURCE_ROOT=str(ROOT), BARSCAN_BUILD_JOBS="2", PIP_NO_INDEX="1",
               PIP_DISABLE_PIP_VERSION_CHECK="1")
    env.pop("PYTHONPATH", None)
    install = subprocess.run([str(venv / "bin" / "pip"), "install", "--no-build-isolation", str(source)],
                             capture_output=True, text=True, env=env, timeout=600, check=False)
    assert install.returncode == 0, install.stdout[-3000:] + install.stderr[-3000:]
    script = ("import barscan, barscan.dask, os, sys; "
              "print(os.path.dirname(barscan.__file__)); "
              "print([(r.page, r.type, r.text) for r in barscan.read_file(sys.argv[1])])")
    run = subprocess.run([str(venv / "bin" / "python"), "-c", script, str(ROOT / "samples" / "multipage.tif")],
                         capture_output=True, text=True, env=env, cwd=str(tmp_path), timeout=120, check=False)
    assert run.returncode == 0, run.stderr
    where, results = run.stdout.splitlines()
    assert where.startswith(str(venv))
    assert results == "[(1, 'CODE39', 'PAGE-ONE'), (3, 'CODE128', 'Page-3')]"
    installed = pathlib.Path(where)
    assert (installed / "py.typed").exists() and (installed / "_barscan.pyi").exists()
    # Where the build has PDF support, the package carries its PDF module, reads PDF files with it and says
    # in its metadata that the module is under the GPL.
    found = subprocess.run(["pkg-config", "--variable=includedir", "poppler"], capture_output=True, text=True,
                           check=False)
    with_pdf = found.returncode == 0 and (pathlib.Path(found.stdout.strip()) / "poppler" / "SplashOutputDev.h").exists()
    if with_pdf and shutil.which("img2pdf"):
        pdf = tmp_path / "ean13.pdf"
        subprocess.run(["img2pdf", str(ROOT / "samples" / "ean13.png"), "-o", str(pdf)], check=True, timeout=60)
        run = subprocess.run([str(venv / "bin" / "python"), "-c", script, str(pdf)], capture_output=True, text=True,
                             env=env, cwd=str(tmp_path), timeout=120, check=False)
        assert run.returncode == 0, run.stderr
        assert run.stdout.splitlines()[1] == "[(1, 'EAN13', '5901234123457')]"
        assert (installed / "libbarcode_pdf.so").exists()
        assert license_of(venv, env, tmp_path) == "Apache-2.0 AND GPL-3.0-or-later"
        # Without its module the package still reads every other format, and says why a PDF is refused.
        (installed / "libbarcode_pdf.so").unlink()
        refused = ("import barscan, sys\n"
                   "try:\n    barscan.read_file(sys.argv[1])\nexcept barscan.ReadError as e:\n    print(e)\n"
                   "print(barscan.read_file(sys.argv[2])[0].text)")
        run = subprocess.run([str(venv / "bin" / "python"), "-c", refused, str(pdf), str(ROOT / "samples" / "ean13.png")],
                             capture_output=True, text=True, env=env, cwd=str(tmp_path), timeout=120, check=False)
        assert run.returncode == 0, run.stderr
        assert "PDF support is not installed" in run.stdout.splitlines()[0]
        assert run.stdout.splitlines()[1] == "5901234123457"
    else:
        assert license_of(venv, env, tmp_path) == "Apache-2.0"


def license_of(venv, env, cwd):
    script = "import importlib.metadata as m; print(m.metadata('barscan')['License'])"
    return subprocess.run([str(venv / "bin" / "python"), "-c", script], capture_output=True, text=True, env=env,
                          cwd=str(cwd), timeout=60, check=True).stdout.strip()
