#!/usr/bin/env bash
# Builds everything with the release preset and runs every test.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/ensure-packages.sh" cmake ninja-build g++ libgtest-dev libbenchmark-dev libgmp-dev \
  valgrind python3 e2fsprogs

cd "$root"
cmake --workflow --preset release
