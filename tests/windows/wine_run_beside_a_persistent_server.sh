#!/usr/bin/env bash
# tools/wine-run's first setup of a prefix on which a persistent server runs
# already, started by hand as `wineserver -p`: the program runs, its output
# ends, and the server that wine-run did not start is left running. Then
# a system process that ends while wine-run looks for the prefix's own (a
# pgrep that lists one gone by then) leaves the program's standard error
# empty: the tests compare it.
#   wine_run_beside_a_persistent_server.sh WINE_RUN SCRATCH
set -euo pipefail
wine_run=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/prefix"
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all
# Returns once the server listens; its status says it was started here.
status=0
setsid wineserver -p </dev/null >/dev/null 2>&1 || status=$?
if [[ $status != 0 ]]; then
  echo "the persistent server did not start: status $status"
  exit 1
fi
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT

status=0
output=$(timeout 150 "$wine_run" cmd /c echo first setup </dev/null) || status=$?
if [[ $status != 0 ]]; then
  echo "tools/wine-run ended with status $status (124: it was still running after 150 s)"
  exit 1
fi
if [[ ${output%$'\r'} != "first setup" ]]; then
  printf 'the program wrote %q\n' "$output"
  exit 1
fi
if [[ ! -d $WINEPREFIX/drive_c/windows ]]; then
  echo "the prefix was not set up"
  exit 1
fi
status=0
wineserver -p </dev/null >/dev/null 2>&1 || status=$?
if [[ $status != 2 ]]; then
  echo "the persistent server no longer runs: wineserver -p gave status $status"
  exit 1
fi

# A pgrep that lists a process that has ended.
true &
gone=$!
wait "$gone"
mkdir -p "$scratch/bin"
printf '#!/bin/sh\necho %s\n' "$gone" > "$scratch/bin/pgrep"
chmod +x "$scratch/bin/pgrep"
status=0
PATH=$scratch/bin:$PATH timeout 150 "$wine_run" cmd /c exit 0 </dev/null >/dev/null 2>"$scratch/err" || status=$?
if [[ $status != 0 || -s $scratch/err ]]; then
  echo "tools/wine-run beside a system process that ended: status $status, standard error:"
  cat "$scratch/err"
  exit 1
fi
