"""`cmake --install` puts the module and its stubs where the interpreter imports them."""

import os
import pathlib
import subprocess
import sys


def test_import_from_an_installed_prefix(tmp_path):
    subprocess.run([os.environ["KOSTREL_CMAKE"], "--install", os.environ["KOSTREL_BUILD_DIR"],
                    "--prefix", str(tmp_path), "--component", "python"],
                   check=True, capture_output=True)
    site = tmp_path / "lib" / "python3" / "dist-packages"
    assert (site / "kostrel.pyi").is_file()
    env = dict(os.environ, PYTHONPATH=str(site))
    out = subprocess.run([sys.executable, "-c", "import kostrel; print(kostrel.__file__); "
                          "print(kostrel.__version__)"],
                         env=env, cwd=tmp_path, check=True, capture_output=True, text=True).stdout
    module_file, version = out.splitlines()
    assert pathlib.Path(module_file).parent == site
    assert version == "1.0.0"
