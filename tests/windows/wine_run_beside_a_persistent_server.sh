#!/usr/bin/env bash
# tools/wine-run's first setup of a prefix on which a persistent server runs
# already, started by hand as `wineserver -p`: the program runs, its output
# ends, and the server that wine-run did not start is left running.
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
