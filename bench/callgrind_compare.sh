#!/usr/bin/env bash
# Counts the instructions of one whole run of kostrel and of the plain C
# yardstick bench/peer_kostrel.c (strtod, snprintf, stdio) under callgrind,
# on the bundled example table with the epoch 1502.5 on standard input, and
# prints both counts and their ratio (kostrel / peer; the aim is 0.6 or
# less). Also says whether the two reports are the same bytes.
#
# Usage: bash bench/callgrind_compare.sh [path/to/kostrel]
#   default: build/release/kostrel, configured and built with the release
#   preset when it is missing. Needs valgrind and gcc.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
kostrel=${1:-$root/build/release/kostrel}
if [[ ! -x $kostrel ]]; then
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target kostrel >/dev/null)
fi
command -v valgrind >/dev/null || { echo "valgrind is missing (apt-get install valgrind)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gcc -O2 -ffp-contract=off -o "$work/peer_kostrel" "$root/bench/peer_kostrel.c" -lm
echo "1502.5" > "$work/epoch.txt"

# Runs one program in a fresh directory under callgrind; prints its
# instruction count (Ir).
count() {
  local name=$1 program=$2 dir="$work/$1"
  mkdir "$dir"
  cp "$root/SCH_coeff_J-41.inp" "$dir/"
  (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file=callgrind.out \
      "$program" < "$work/epoch.txt" > stdout.txt 2> valgrind.txt)
  sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$dir/callgrind.out"
}

k=$(count kostrel "$kostrel")
p=$(count peer "$work/peer_kostrel")
printf 'kostrel        %12d instructions\n' "$k"
printf 'peer (C stdio) %12d instructions\n' "$p"
awk -v k="$k" -v p="$p" 'BEGIN { printf "ratio kostrel/peer %.3f (aim: <= 0.6)\n", k / p }'
if cmp -s "$work/kostrel/coeff_kostrel.j-41.dat" "$work/peer/coeff_kostrel.j-41.dat" &&
   cmp -s "$work/kostrel/stdout.txt" "$work/peer/stdout.txt"; then
  echo "report and console bytes: identical"
else
  echo "report or console bytes differ:"
  diff "$work/kostrel/coeff_kostrel.j-41.dat" "$work/peer/coeff_kostrel.j-41.dat" || true
fi
