#!/usr/bin/env bash
# Builds the kostrel program alone (no tests, no benchmarks, its own build
# directory build/example) and runs it on the bundled demonstration table
# in a fresh temporary directory, so that you can type an epoch. Needs only
# cmake, ninja and g++. The report file is left in that directory; its path
# is printed at the end. Nothing is written into the source tree except the
# ignored build/ folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/ensure-packages.sh" cmake ninja-build g++

build="$root/build/example"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKOSTREL_TESTS=OFF -DKOSTREL_BENCH=OFF -DKOSTREL_FUZZ=OFF -DKOSTREL_SERIES=OFF \
  -DKOSTREL_PYTHON=OFF >/dev/null
cmake --build "$build" --target kostrel

work=$(mktemp -d "${TMPDIR:-/tmp}/kostrel-example-XXXXXX")
cp "$root/SCH_coeff_J-41.inp" "$work/"
report="$work/coeff_kostrel.j-41.dat"
echo "Working directory: $work (bundled made-up demonstration table)"
echo
status=0
(cd "$work" && "$build/kostrel") || status=$?
echo
if ((status != 0)); then
  if ((status > 128)); then
    echo "The run was interrupted (exit status $status); the report is incomplete or empty."
  else
    echo "The run failed (exit status $status); the failure report above says why."
    if [[ -s $report ]]; then
      echo "$report holds only the lines written before the failure."
    fi
  fi
  exit "$status"
fi
echo "Report: $report"
echo
tr -d '\r' < "$report"
