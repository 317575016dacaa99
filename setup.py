"""The build of `pip install .`: the Python module from the project's CMake build.

Configures this source tree with CMake for the interpreter that runs the
build, builds the one target `kostrel_python`, and installs its component
(the module and kostrel.pyi) into the wheel's root. Needs cmake and a C++20
compiler; pybind11 and NumPy come from the build environment.
"""

import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = pathlib.Path(__file__).resolve().parent
VERSION = re.search(r"project\(kostrel VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text()).group(1)


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        wheel_root = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve().parent
        cmake = shutil.which("cmake") or "cmake"
        configure = [cmake, "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                     "-DKOSTREL_PYTHON=ON", "-DKOSTREL_TESTS=OFF", "-DKOSTREL_SERIES=OFF",
                     "-DKOSTREL_BENCH=OFF", "-DKOSTREL_STATIC=OFF",
                     f"-DPython3_EXECUTABLE={sys.executable}", "-DKOSTREL_PYTHON_INSTALL_DIR=."]
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        subprocess.run([cmake, "--build", str(build), "--target", "kostrel_python", "--parallel"], check=True)
        subprocess.run([cmake, "--install", str(build), "--component", "python", "--prefix", str(wheel_root)],
                       check=True)


setup(version=VERSION, ext_modules=[Extension("kostrel", sources=[])], cmdclass={"build_ext": CMakeBuild})
