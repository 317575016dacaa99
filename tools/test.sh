#!/usr/bin/env bash
# Builds everything with the release preset and runs every test; then the
# cross builds and their tests: Windows (MinGW-w64, under Wine), aarch64
# and s390x (Debian's cross compilers, under qemu-user). Their end-to-end
# tests and reference programs are the release build's, so it comes first.
# On a machine of 8 cores or more the three cross builds run at once, each
# into build/<preset>.log, shown when it ends; else one after another.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/ensure-packages.sh" cmake ninja-build g++ libgtest-dev libbenchmark-dev libgmp-dev \
  valgrind python3 e2fsprogs libcli11-dev librsvg2-bin groff-base pkgconf dpkg-dev lintian libcairo2-dev fonts-dejavu-core poppler-utils \
  python3-dev python3-numpy python3-pybind11 pybind11-dev python3-pytest python3-matplotlib python3-venv python3-setuptools python3-wheel \
  g++-mingw-w64-x86-64-posix googletest wine wine64 \
  g++-aarch64-linux-gnu g++-s390x-linux-gnu g++-i686-linux-gnu qemu-user

cd "$root"
# CI sets KOSTREL_WERROR: its builds treat warnings as errors; a user's build
# does not stop on a warning that a newer compiler may bring.
workflow() {
  if [[ -n ${KOSTREL_WERROR:-} ]]; then
    cmake --preset "$1" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
  fi
  cmake --workflow --preset "$1"
}

workflow release
cross=(windows aarch64 s390x)
if (($(nproc) >= 8)); then
  mkdir -p build
  declare -A pid
  for preset in "${cross[@]}"; do
    workflow "$preset" > "build/$preset.log" 2>&1 < /dev/null &
    pid[$preset]=$!
  done
  failed=()
  for preset in "${cross[@]}"; do
    status=0
    wait "${pid[$preset]}" || status=$?
    echo "== $preset (build/$preset.log)"
    cat "build/$preset.log"
    ((status == 0)) || failed+=("$preset")
  done
  if ((${#failed[@]} > 0)); then
    echo "failed: ${failed[*]}" >&2
    exit 1
  fi
else
  for preset in "${cross[@]}"; do
    workflow "$preset"
  done
fi
