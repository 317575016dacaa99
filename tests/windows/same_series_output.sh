#!/usr/bin/env bash
# kostrel-series.exe under Wine writes the bytes that the Linux
# kostrel-series writes, and ends with its status:
#   same_series_output.sh LINUX_SERIES WINDOWS_SERIES SOURCE_DIR
# (WINE_RUN: the launcher, tools/wine-run). Over the bundled table at every
# half year from 0 to 1900 AD as CSV and JSON, an epochs list and a sample
# table written as a Windows editor would (CR LF, a byte order mark, a
# name that is not ASCII), refusals on standard error, and a standard
# output whose reader has gone; the SVG plots (the figure's own writer)
# byte for byte; --output's file, and the file kept where the computation
# fails; and what only Windows refuses: PDF and PNG plots (no
# cairo there) and a plot name of a file's stream.
set -euo pipefail
linux=$(realpath "$1") windows=$(realpath "$2") source=$(realpath "$3")
wine_run=${WINE_RUN:-$source/tools/wine-run}
export LC_ALL=C.UTF-8  # Wine converts the UTF-8 arguments to UTF-16
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$source/SCH_coeff_J-41.inp" .
cp "$source/SCH_coeff_J-41.inp" 'tablé €.inp'
printf '\xef\xbb\xbf1500\r\n# a comment\r\n1502.5 # here\r\n0\r\n1900\r\n' > 'épocas.txt'
printf '\xef\xbb\xbfsite;age;note\r\nA;1200;"one; two"\r\nB;1502.5;\r\n' > samples.csv
# UTF-16 with its byte order mark (PowerShell 5's `>`, a spreadsheet's
# "Unicode text") and a list ended by Ctrl+Z.
printf '\xff\xfe1\x005\x000\x000\x00\r\x00\n\x007\x00\r\x00\n\x00' > utf16.txt
printf '\xff\xfes\x00i\x00t\x00e\x00\t\x00a\x00g\x00e\x00\r\x00\n\x00\xe9\x00\t\x001\x002\x00\r\x00\n\x00' > utf16.csv
printf '1500\r\n1600\r\n\x1a' > ctrl_z.txt
printf '1500-1600\r\n' > range.txt

# closed_pipe PROGRAM...: the program with a standard output whose
# reader has gone before it starts.
closed_pipe() {
  python3 -c 'import os, subprocess, sys
r, w = os.pipe()
os.close(r)
sys.exit(subprocess.run(sys.argv[1:], stdout=w).returncode)' "$@"
}

failures=0
# compare NAME ARGS...: both programs, the same bytes and status; started
# through the command $via when it is set.
via=
compare() {
  local name=$1
  shift
  local status_linux=0 status_windows=0
  $via "$linux" "$@" > linux.out 2> linux.err || status_linux=$?
  $via "$wine_run" "$windows" "$@" > windows.out 2> windows.err || status_windows=$?
  if ! cmp -s linux.out windows.out || ! cmp -s linux.err windows.err || ((status_linux != status_windows)); then
    echo "FAIL $name: status $status_linux (Linux) and $status_windows (Windows)"
    cmp linux.out windows.out || diff <(od -c linux.out | head -20) <(od -c windows.out | head -20) || true
    cmp linux.err windows.err || { echo "Linux:"; cat linux.err; echo "Windows:"; cat windows.err; } || true
    failures=$((failures + 1))
  else
    echo "same: $name ($(wc -c < linux.out) bytes out, $(wc -c < linux.err) bytes err, status $status_linux)"
  fi
}

compare "CSV, 0 to 1900 AD every half year" --from 0 --to 1900 --step 0.5
compare "JSON, 0 to 1900 AD every half year" --from 0 --to 1900 --step 0.5 --format json
compare "on 4 threads" --from 0 --to 1900 --step 0.25 --threads 4
compare "an epochs list with CR LF, a BOM and a UTF-8 name" --epochs 'épocas.txt'
compare "a sample table, JSON" --epochs samples.csv --column age --format json
compare "a sample table, CSV" --epochs samples.csv --column age
compare "an epoch outside the model" --epochs samples.csv --column note
compare "a UTF-16 epochs list" --epochs utf16.txt
compare "a UTF-16 sample table" --epochs utf16.csv --column age
compare "a list ending in Ctrl+Z" --epochs ctrl_z.txt
compare "a missing column" --epochs samples.csv --column Age
compare "a range in an epochs list" --epochs range.txt
compare "a table of a name that is not ASCII, JSON" --table 'tablé €.inp' --from 1500 --to 1510 --format json
compare "a missing table" --table missing.inp --from 0 --to 10
compare "an unknown option" --frobnicate
compare "the version" --version
# A closed pipe is the same reason on both systems.
via=closed_pipe compare "standard output a pipe without a reader" --from 0 --to 10
if [[ $(cat windows.err) != 'kostrel-series: standard output: Broken pipe' ]]; then
  echo "FAIL the closed pipe's reason: $(cat windows.err)"
  failures=$((failures + 1))
fi

# The same SVG plot, byte for byte, from both builds.
compare_plot() {
  local name=$1
  shift
  rm -f linux.svg windows.svg
  "$linux" --format none --plot linux.svg "$@" 2> linux.err || true
  "$wine_run" "$windows" --format none --plot windows.svg "$@" 2> windows.err || true
  if [[ -s linux.svg ]] && cmp -s linux.svg windows.svg; then
    echo "same plot: $name ($(wc -c < linux.svg) bytes)"
  else
    echo "FAIL plot $name"
    cat linux.err windows.err
    cmp linux.svg windows.svg || true
    failures=$((failures + 1))
  fi
}
compare_plot "a range, 0 to 1900 AD every half year" --from 0 --to 1900 --step 0.5
compare_plot "an epochs list, as markers" --epochs 'épocas.txt'
compare_plot "one epoch, a long title that is not ASCII, a smaller page" --from 1502.5 --to 1502.5 \
  --title "Démonstration: $(printf 'coefficients de Gauss %.0s' 1 2 3 4 5 6)" --width 480 --height 360
compare_plot "a sample table's column" --epochs samples.csv --column age --table 'tablé €.inp'

# --output: the same bytes in the file from both builds, an existing file
# replaced; a failure of the computation leaves it as it was; no temporary
# file is left behind.
python3 -c 'import sys
for r in range(1, 382):
    print(" ".join(["1e200" if k == 0 and r in (301, 302) else "0.5" for k in range(20)]))' > hot.inp
compare_output() {
  local name=$1 kept=$2
  shift 2
  printf 'old' > linux.csv
  printf 'old' > windows.csv
  local status_linux=0 status_windows=0
  "$linux" --output linux.csv "$@" > linux.out 2> linux.err || status_linux=$?
  "$wine_run" "$windows" --output windows.csv "$@" > windows.out 2> windows.err || status_windows=$?
  if cmp -s linux.csv windows.csv && ((status_linux == status_windows)) && [[ ! -s windows.out ]] &&
     { [[ $kept == no ]] || [[ $(cat windows.csv) == old ]]; } && ! compgen -G '.kostrel-*' > /dev/null; then
    echo "same output file: $name ($(wc -c < windows.csv) bytes, status $status_windows)"
  else
    echo "FAIL output file $name: status $status_linux (Linux) and $status_windows (Windows)"
    cat linux.err windows.err
    ls -a
    failures=$((failures + 1))
  fi
}
compare_output "CSV over a file that exists" no --from 0 --to 1900 --step 0.5
compare_output "a sample table, JSON" no --epochs samples.csv --column age --format json
compare_output "an overflow, the file kept" yes --table hot.inp --from 1400 --to 1600

# What only the Windows build refuses, each with one line and status 2.
refused() {
  local name=$1 expected=$2
  shift 2
  local status=0
  "$wine_run" "$windows" --format none "$@" > windows.out 2> windows.err || status=$?
  if [[ $status -eq 2 && "$(cat windows.err)" == "$expected" && ! -s windows.out ]]; then
    echo "refused: $name"
  else
    echo "FAIL $name: status $status"
    cat windows.err
    failures=$((failures + 1))
  fi
}
refused "a PDF plot (no cairo)" \
  "kostrel-series: --plot plot.pdf: this kostrel-series draws SVG plots only (it was built without cairo)" \
  --plot plot.pdf
# A colon names a stream of a file on Windows only (TARGET_SYSTEM, Windows
# unless the cross build of another system says otherwise).
if [[ ${TARGET_SYSTEM:-Windows} == Windows ]]; then
  refused "a plot into a file's stream" \
    "kostrel-series: --plot plot.svg:evil.svg: a colon after the drive names a stream of a file, not a file" \
    --plot plot.svg:evil.svg
fi
if [[ -e plot.pdf || -e plot.svg || -e 'plot.svg:evil.svg' ]]; then
  echo "FAIL a refused plot left a file"
  failures=$((failures + 1))
fi
exit $((failures > 0))
