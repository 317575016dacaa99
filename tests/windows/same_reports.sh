#!/usr/bin/env bash
# kostrel.exe under Wine gives the Linux program's bytes, run for run: the
# same console output, failure report, exit status and report file, over
# 200 answers (the ends of the model, a 5-year row, halves, epochs a step
# inside and outside the range, an unreadable answer, and epochs from a
# fixed random sequence), on the bundled table and on a table written in
# the mixed number forms of other fitting codes; and an endless answer and
# an empty input. The Linux program's values are those the GMP references
# check; this holds the Windows build's reading, arithmetic and fields to
# them bit for bit.
#   same_reports.sh LINUX_KOSTREL WINDOWS_KOSTREL SOURCE_DIR
# (WINE_RUN: the launcher, tools/wine-run)
set -euo pipefail
linux=$(realpath "$1") windows=$(realpath "$2") source=$(realpath "$3")
wine_run=${WINE_RUN:-$source/tools/wine-run}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bundled" "$work/mixed"
cp "$source/SCH_coeff_J-41.inp" "$work/bundled/"
python3 "$source/tools/gen_mixed_table.py" "$work/mixed/SCH_coeff_J-41.inp"

epochs=(0 1900 5 1895 2.5 1502.5 0.00005 1899.99995 1234.56789 -1 1900.0001 abc)
seed=41
while ((${#epochs[@]} < 200)); do
  seed=$(((seed * 1103515245 + 12345) % 2147483648))
  epochs+=("$((seed % 1900)).$((seed / 1900 % 100000))")
done

failures=0 runs=0
# run_in SYSTEM FOLDER SOURCE PROGRAM...: the program in FOLDER, its
# standard input from the shell command SOURCE; prints what it wrote, its
# report (or that it left none) and its status. Its standard error is also
# kept in $work/SYSTEM.err.
run_in() {
  local system=$1 folder=$2 source=$3
  shift 3
  rm -f "$folder/coeff_kostrel.j-41.dat"
  local status=0
  (cd "$folder" && eval "$source" | timeout 120 "$@" > "$work/out" 2> "$work/$system.err") || status=$?
  cat "$work/out" "$work/$system.err"
  if [[ -f $folder/coeff_kostrel.j-41.dat ]]; then
    cat "$folder/coeff_kostrel.j-41.dat"
  else
    echo "(no report)"
  fi
  echo "status $status"
}
# compare WHAT FOLDER SOURCE: both programs, the same bytes; else which run
# differs, how, and what each wrote to standard error.
compare() {
  run_in linux "$2" "$3" "$linux" > "$work/linux.run"
  run_in windows "$2" "$3" "$wine_run" "$windows" > "$work/windows.run"
  runs=$((runs + 1))
  if ! cmp -s "$work/linux.run" "$work/windows.run"; then
    echo "FAIL: $1"
    diff <(od -c "$work/linux.run") <(od -c "$work/windows.run") | head -20 || true
    for system in linux windows; do
      echo "the $system run ($(tail -1 "$work/$system.run")), its standard error:"
      cat "$work/$system.err"
    done
    failures=$((failures + 1))
  fi
}
for table in bundled mixed; do
  for epoch in "${epochs[@]}"; do
    printf '%s\r\n' "$epoch" > "$work/answer"
    compare "the $table table at '$epoch'" "$work/$table" 'cat "$work/answer"'
  done
done
# Answers that never end: an endless pipe without a separator (the value
# text ends after 260 characters), and an empty input.
compare "an endless answer" "$work/bundled" "yes x | tr -d '\\n'"
compare "an empty input" "$work/bundled" "true"
echo "$runs runs, $failures differ"
exit $((failures > 0))
