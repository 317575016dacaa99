#!/usr/bin/env bash
# Builds kostrel (release preset) and runs it on the bundled demonstration
# table in a fresh temporary directory, so that you can type an epoch.
# The report file is left in that directory; its path is printed at the end.
# Nothing is written into the source tree except the ignored build/ folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/ensure-packages.sh" cmake ninja-build g++ libgtest-dev libbenchmark-dev libgmp-dev

cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release --target kostrel

work=$(mktemp -d "${TMPDIR:-/tmp}/kostrel-example-XXXXXX")
cp "$root/SCH_coeff_J-41.inp" "$work/"
echo "Working directory: $work (bundled made-up demonstration table)"
echo
status=0
(cd "$work" && "$root/build/release/kostrel") || status=$?
echo
if [[ -s $work/coeff_kostrel.j-41.dat ]]; then
  echo "Report: $work/coeff_kostrel.j-41.dat"
  echo
  tr -d '\r' < "$work/coeff_kostrel.j-41.dat"
else
  echo "No report was written (exit status $status)."
fi
exit "$status"
