"""`pip install` as a user does it, offline, into a fresh virtual environment."""

import os
import pathlib
import shutil
import subprocess
import sys

import support


def copy_of_the_source(target):
    """The project's files (not its build trees), as a clean checkout holds them."""
    ignore = shutil.ignore_patterns("build", ".git", "__pycache__", "*.egg-info")
    shutil.copytree(support.SOURCE_DIR, target, ignore=ignore)


def test_pip_install_builds_and_installs_the_module(tmp_path):
    source = tmp_path / "kostrel-source"
    copy_of_the_source(source)
    venv = tmp_path / "v"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
    install = subprocess.run([str(venv / "bin" / "pip"), "install", "--no-build-isolation", "--no-index", "."],
                             cwd=source, capture_output=True, text=True)
    assert install.returncode == 0, install.stdout + install.stderr
    script = ("import kostrel, pathlib; print(kostrel.__file__); print(kostrel.__version__); "
              f"t = kostrel.load_table({str(support.BUNDLED_TABLE)!r}); print(t.evaluate(1500.0)[0][0])")
    out = subprocess.run([str(venv / "bin" / "python"), "-c", script], cwd=tmp_path, check=True,
                         capture_output=True, text=True, env={k: v for k, v in os.environ.items()
                                                              if k != "PYTHONPATH"}).stdout.splitlines()
    module = pathlib.Path(out[0])
    assert venv in module.parents
    assert (module.parent / "kostrel.pyi").is_file()
    assert out[1] == "1.0.0"
    assert out[2] == "33009.41"  # g00 of the bundled table at 1500 AD, as the README's report shows it
