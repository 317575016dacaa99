#!/usr/bin/env bash
# Builds everything with the release preset and runs every test; then the
# page kostrel.html (emscripten) and its tests in headless Chromium against
# the release build's programs; then the Windows build (cross-built with
# MinGW-w64), whose zip carries the page, and its tests under Wine.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/ensure-packages.sh" cmake ninja-build g++ libgtest-dev libbenchmark-dev libgmp-dev \
  valgrind python3 e2fsprogs libcli11-dev librsvg2-bin groff-base pkgconf dpkg-dev lintian libcairo2-dev fonts-dejavu-core poppler-utils \
  python3-dev python3-numpy python3-pybind11 pybind11-dev python3-pytest python3-matplotlib python3-venv python3-setuptools python3-wheel \
  g++-mingw-w64-x86-64-posix googletest wine wine64 \
  emscripten chromium-headless-shell chromium-driver python3-selenium

cd "$root"
# CI sets KOSTREL_WERROR: its builds treat warnings as errors; a user's build
# does not stop on a warning that a newer compiler may bring.
for preset in release web windows; do
  if [[ -n ${KOSTREL_WERROR:-} ]]; then
    cmake --preset $preset -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
  fi
  cmake --workflow --preset $preset
done
