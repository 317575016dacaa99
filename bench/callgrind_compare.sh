#!/usr/bin/env bash
# Counts the instructions of one whole run of kostrel under callgrind, with
# the epoch 1502.5 on standard input, next to two plain yardsticks built
# from bench/peer_kostrel.c, both linked statically as kostrel is:
#   strtod      the C way: stdio, strtod, snprintf
#   from_chars  the same with std::from_chars for the table's numbers
# on two tables: the bundled example (plain decimals of 5 digits) and a
# table in the mixed forms of other fitting codes (E, e, D and d exponents,
# signs, 1 to 17 significant digits, leading and trailing points), written
# by tools/gen_mixed_table.py. Prints the counts, kostrel's ratio to each
# peer (the aim: at most 1.0 against from_chars, better 0.8), and whether
# the reports and console bytes are the same.
#
# Usage: bash bench/callgrind_compare.sh [path/to/kostrel]
#   default: build/release/kostrel, configured and built with the release
#   preset when it is missing. Needs valgrind, gcc, g++ and python3.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
kostrel=$(realpath "${1:-$root/build/release/kostrel}" 2>/dev/null || echo "$root/build/release/kostrel")
if [[ ! -x $kostrel ]]; then
  (cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target kostrel >/dev/null)
fi
command -v valgrind >/dev/null || { echo "valgrind is missing (apt-get install valgrind)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags=(-O2 -ffp-contract=off)
gcc "${flags[@]}" -static -o "$work/peer_strtod" "$root/bench/peer_kostrel.c" -lm
gcc "${flags[@]}" -DPEER_FROM_CHARS -c -o "$work/peer_kostrel.o" "$root/bench/peer_kostrel.c"
g++ "${flags[@]}" -std=c++20 -static -o "$work/peer_from_chars" "$work/peer_kostrel.o" \
    "$root/bench/peer_from_chars.cc" -lm
echo "1502.5" > "$work/epoch.txt"
mkdir "$work/tables"
cp "$root/SCH_coeff_J-41.inp" "$work/tables/bundled"
python3 "$root/tools/gen_mixed_table.py" "$work/tables/mixed"

# Runs one program on one table in a fresh directory under callgrind;
# prints its instruction count (Ir).
count() {
  local table=$1 name=$2 program=$3 dir="$work/$1-$2"
  mkdir "$dir"
  cp "$work/tables/$table" "$dir/SCH_coeff_J-41.inp"
  if ! (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file=callgrind.out \
          "$program" < "$work/epoch.txt" > stdout.txt 2> valgrind.txt); then
    echo "$name failed on the $table table; see below" >&2
    cat "$dir/valgrind.txt" >&2
    exit 1
  fi
  sed -n 's/^summary: *\([0-9]*\).*/\1/p' "$dir/callgrind.out"
}

# Whether a peer's report and console bytes are kostrel's.
same() {
  if cmp -s "$work/$1-kostrel/coeff_kostrel.j-41.dat" "$work/$1-$2/coeff_kostrel.j-41.dat" &&
     cmp -s "$work/$1-kostrel/stdout.txt" "$work/$1-$2/stdout.txt"; then
    echo "same bytes"
  else
    echo "bytes differ"
  fi
}

printf '%-8s %12s %12s %12s %9s %9s\n' table kostrel strtod from_chars "/strtod" "/from_ch"
for table in bundled mixed; do
  k=$(count "$table" kostrel "$kostrel")
  s=$(count "$table" strtod "$work/peer_strtod")
  f=$(count "$table" from_chars "$work/peer_from_chars")
  printf '%-8s %12d %12d %12d %9.3f %9.3f   strtod: %s, from_chars: %s\n' "$table" "$k" "$s" "$f" \
    "$(awk -v a="$k" -v b="$s" 'BEGIN { print a / b }')" \
    "$(awk -v a="$k" -v b="$f" 'BEGIN { print a / b }')" \
    "$(same "$table" strtod)" "$(same "$table" from_chars)"
done
echo "(instructions of one whole run; the aim is kostrel/from_chars <= 1.0, better 0.8)"
