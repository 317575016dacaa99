"""The build of `pip install .` (a PEP 517 backend, named in pyproject.toml).

It builds the Python module with the project's own CMake build for the
interpreter that runs it: configure this source tree, build the one target
`kostrel_python`, install its component (the module and kostrel.pyi), and
pack that into a wheel. It needs only the standard library of that
interpreter (no setuptools, no wheel), cmake and a C++20 compiler, and
pybind11: Debian's CMake package (pybind11-dev) when there is one, else the
Python package, which it then asks pip for. So pip builds offline with any
Python 3 that has its headers, and says by name what is missing when
something is; NumPy is the module's dependency at run time (Requires-Dist).

The metadata comes from pyproject.toml's [project] table (held to metadata.json
by a test), the version from metadata.json.
"""

import base64
import hashlib
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import sysconfig
import tempfile
import zipfile

ROOT = pathlib.Path(__file__).resolve().parent.parent

# Where Debian's pybind11-dev puts its CMake package (found by CMake itself).
SYSTEM_PYBIND11 = [pathlib.Path(p) / "pybind11Config.cmake"
                   for p in ("/usr/lib/cmake/pybind11", "/usr/share/cmake/pybind11")]


class BuildError(RuntimeError):
    """A build that cannot be done, with what is missing."""


def _project():
    try:
        import tomllib
    except ImportError:  # Python before 3.11: tomli, asked for by get_requires_for_build_wheel
        import tomli as tomllib
    with open(ROOT / "pyproject.toml", "rb") as f:
        project = tomllib.load(f)["project"]
    # The version's one home (with the project's other metadata).
    project["version"] = json.loads((ROOT / "metadata.json").read_text(encoding="utf-8"))["version"]
    return project


def _has_pybind11_package():
    try:
        import pybind11  # noqa: F401
    except ImportError:
        return False
    return True


def get_requires_for_build_wheel(config_settings=None):
    requires = []
    if sys.version_info < (3, 11):
        requires.append("tomli>=1.1")
    if not _has_pybind11_package() and not any(p.is_file() for p in SYSTEM_PYBIND11):
        requires.append("pybind11>=2.10")
    return requires


def _metadata(project):
    lines = ["Metadata-Version: 2.1",
             f"Name: {project['name']}",
             f"Version: {project['version']}",
             f"Summary: {project['description']}",
             f"License: {project['license']['text']}",
             f"Maintainer: {project['maintainers'][0]['name']}",
             f"Maintainer-email: {project['maintainers'][0]['email']}",
             f"Project-URL: Homepage, {project['urls']['Homepage']}",
             f"Requires-Python: {project['requires-python']}"]
    lines += [f"Classifier: {c}" for c in project.get("classifiers", [])]
    lines += [f"Requires-Dist: {d}" for d in project.get("dependencies", [])]
    lines.append("Description-Content-Type: text/markdown")
    readme = (ROOT / project["readme"]).read_text(encoding="utf-8")
    return "\n".join(lines) + "\n\n" + readme


def _dist_info(project):
    return f"{project['name']}-{project['version']}.dist-info"


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    project = _project()
    info = pathlib.Path(metadata_directory) / _dist_info(project)
    info.mkdir(parents=True, exist_ok=True)
    (info / "METADATA").write_text(_metadata(project), encoding="utf-8")
    return info.name


def _tag():
    """The wheel's tag for this interpreter: cp311-cp311-linux_x86_64, say."""
    if sys.implementation.name != "cpython":
        raise BuildError(f"kostrel's module is built for CPython, not {sys.implementation.name}")
    version = f"{sys.version_info.major}{sys.version_info.minor}"
    platform = re.sub(r"[-.]", "_", sysconfig.get_platform())
    return f"cp{version}-cp{version}{getattr(sys, 'abiflags', '')}-{platform}"


def _cmake():
    cmake = shutil.which("cmake")
    if not cmake:
        raise BuildError("kostrel's build needs cmake (3.25 or later) on PATH (Debian: apt install cmake)")
    return cmake


def _build_module(target_dir):
    """Builds the module with CMake and installs it into target_dir."""
    cmake = _cmake()
    build = pathlib.Path(tempfile.mkdtemp(prefix="kostrel-build-"))
    try:
        configure = [cmake, "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                     "-DKOSTREL_PYTHON=ON", "-DKOSTREL_PYTHON_REQUIRED=ON", "-DKOSTREL_TESTS=OFF",
                     "-DKOSTREL_SERIES=OFF", "-DKOSTREL_BENCH=OFF", "-DKOSTREL_STATIC=OFF",
                     f"-DPython3_EXECUTABLE={sys.executable}", "-DKOSTREL_PYTHON_INSTALL_DIR=."]
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        # pip shows the output of a failed build; the configure step names
        # what it lacks (a compiler, Python's headers, pybind11).
        for step in (configure,
                     [cmake, "--build", str(build), "--target", "kostrel_python", "--parallel"],
                     [cmake, "--install", str(build), "--component", "python", "--prefix", str(target_dir)]):
            if subprocess.run(step, stdout=sys.stderr).returncode != 0:
                raise BuildError("kostrel's build failed at: " + " ".join(step))
    finally:
        shutil.rmtree(build, ignore_errors=True)


def _record_line(name, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{name},sha256={digest},{len(data)}"


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    project = _project()
    tag = _tag()
    info = _dist_info(project)
    files = {}
    with tempfile.TemporaryDirectory(prefix="kostrel-wheel-") as staged:
        _build_module(staged)
        for path in sorted(pathlib.Path(staged).rglob("*")):
            if path.is_file():
                files[path.relative_to(staged).as_posix()] = path.read_bytes()
    if not any(name.endswith((".so", ".pyd")) for name in files):
        raise BuildError("kostrel's build installed no module: " + ", ".join(files))
    files[f"{info}/METADATA"] = _metadata(project).encode("utf-8")
    files[f"{info}/WHEEL"] = (f"Wheel-Version: 1.0\nGenerator: kostrel_build_backend\n"
                              f"Root-Is-Purelib: false\nTag: {tag}\n").encode()
    files[f"{info}/LICENSE"] = (ROOT / "LICENSE").read_bytes()
    record = [_record_line(name, data) for name, data in files.items()] + [f"{info}/RECORD,,"]
    files[f"{info}/RECORD"] = ("\n".join(record) + "\n").encode()
    wheel_name = f"{project['name']}-{project['version']}-{tag}.whl"
    with zipfile.ZipFile(os.path.join(wheel_directory, wheel_name), "w", zipfile.ZIP_DEFLATED) as wheel:
        for name, data in files.items():
            entry = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            entry.external_attr = (0o755 if name.endswith(".so") else 0o644) << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            wheel.writestr(entry, data)
    return wheel_name
