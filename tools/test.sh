#!/usr/bin/env bash
# Builds everything with the release preset and runs every test.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/ensure-packages.sh" cmake ninja-build g++ libgtest-dev libbenchmark-dev libgmp-dev \
  valgrind python3 e2fsprogs

cd "$root"
# CI sets KOSTREL_WERROR: its builds treat warnings as errors; a user's build
# does not stop on a warning that a newer compiler may bring.
if [[ -n ${KOSTREL_WERROR:-} ]]; then
  cmake --preset release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
fi
cmake --workflow --preset release
