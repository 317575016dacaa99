"""`pip install` as a user does it, offline, into a fresh virtual environment:
with the system's NumPy (it works), and with an interpreter that has none of
the packages (setuptools' wheel, pybind11, NumPy), as a Python that is not
Debian's: the build still works, and pip says that NumPy is missing."""

import os
import pathlib
import shutil
import subprocess
import sys

import pytest

import support


def copy_of_the_source(target):
    """The project's files (not its build trees), as a clean checkout holds them."""
    ignore = shutil.ignore_patterns("build", ".git", "__pycache__", "*.egg-info")
    shutil.copytree(support.SOURCE_DIR, target, ignore=ignore)


def without_pythonpath():
    return {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}


def pip(venv, *args, cwd):
    return subprocess.run([str(venv / "bin" / "python"), "-m", "pip", "install", "--no-index", *args, "."],
                          cwd=cwd, capture_output=True, text=True, env=without_pythonpath())


def test_pip_install_builds_and_installs_the_module(tmp_path):
    source = tmp_path / "kostrel-source"
    copy_of_the_source(source)
    venv = tmp_path / "v"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
    install = pip(venv, cwd=source)
    assert install.returncode == 0, install.stdout + install.stderr
    script = ("import kostrel, pathlib; print(kostrel.__file__); print(kostrel.__version__); "
              f"t = kostrel.load_table({str(support.BUNDLED_TABLE)!r}); print(t.evaluate(1500.0)[0][0])")
    out = subprocess.run([str(venv / "bin" / "python"), "-c", script], cwd=tmp_path, check=True,
                         capture_output=True, text=True, env=without_pythonpath()).stdout.splitlines()
    module = pathlib.Path(out[0])
    assert venv in module.parents
    assert (module.parent / "kostrel.pyi").is_file()
    assert out[1] == "1.0.0"
    assert out[2] == "33009.41"  # g00 of the bundled table at 1500 AD, as docs/kostrel-series.md's CSV shows it


def bare_interpreters():
    """The tests' interpreter, and the python3 first on PATH when it is another one (pyenv's,
    say); the module is built for the last of them (each build takes half a minute)."""
    found = {}
    for candidate in [sys.executable, shutil.which("python3")]:
        if candidate:
            found.setdefault(os.path.realpath(candidate), candidate)
    interpreters = list(found.values())
    return [pytest.param(p, p == interpreters[-1], id=p) for p in interpreters]


@pytest.mark.parametrize("interpreter, build", bare_interpreters())
def test_an_interpreter_without_packages_builds_and_is_told_numpy_is_missing(tmp_path, interpreter, build):
    source = tmp_path / "kostrel-source"
    copy_of_the_source(source)
    venv = tmp_path / "bare"
    subprocess.run([interpreter, "-m", "venv", str(venv)], check=True, env=without_pythonpath())
    # Offline, the build asks nothing of an index; the module needs NumPy.
    install = pip(venv, cwd=source)
    assert install.returncode != 0
    assert "No matching distribution found for numpy" in install.stdout + install.stderr, install.stderr
    assert "bdist_wheel" not in install.stdout + install.stderr
    if not build:
        return
    # Without its dependency the module builds and installs, and its import says why it fails.
    install = pip(venv, "--no-deps", cwd=source)
    assert install.returncode == 0, install.stdout + install.stderr
    imported = subprocess.run([str(venv / "bin" / "python"), "-c", "import kostrel"], cwd=tmp_path,
                              capture_output=True, text=True, env=without_pythonpath())
    assert imported.returncode != 0
    assert "ImportError: kostrel needs NumPy, which " in imported.stderr, imported.stderr
