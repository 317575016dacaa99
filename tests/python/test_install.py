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


def test_an_interpreter_without_numpy_is_told_so(tmp_path):
    # -S leaves out the site directories, and Debian's NumPy with them: the
    # import must name what is missing and the interpreter it was built for.
    module_dir = pathlib.Path(kostrel_module_file()).parent
    script = f"import sys; sys.path.insert(0, {str(module_dir)!r}); import kostrel"
    run = subprocess.run([sys.executable, "-S", "-c", script], cwd=tmp_path, capture_output=True, text=True)
    assert run.returncode != 0
    last = run.stderr.strip().splitlines()[-1]
    assert last.startswith(f"ImportError: kostrel needs NumPy, which {sys.executable} cannot import "
                           "(ModuleNotFoundError: No module named 'numpy'); the module was built for ")


def kostrel_module_file():
    import kostrel
    return kostrel.__file__
