#!/usr/bin/env bash
# Regenerates docs/kostrel-series-plot.svg, the picture in docs/kostrel-series.md of the
# bundled (made-up) table, with the built kostrel-series:
#
#   bash tools/make-readme-plot.sh [PROGRAM]          rewrite the picture
#   bash tools/make-readme-plot.sh --check [PROGRAM]  fail if it is not current
#
# PROGRAM defaults to build/release/kostrel-series/kostrel-series.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
check=0
if [[ ${1:-} == --check ]]; then
  check=1
  shift
fi
program=$(realpath "${1:-$root/build/release/kostrel-series/kostrel-series}")
picture=docs/kostrel-series-plot.svg

cd "$root"  # so that the figure's subtitle names the table SCH_coeff_J-41.inp, not a path
# The picture says inside itself that its data are made up.
title="MADE-UP demonstration data, not the KOSTREL.J-41 model"
if ((check)); then
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  "$program" --table SCH_coeff_J-41.inp --format none --title "$title" --plot "$scratch/plot.svg"
  if ! cmp -s "$scratch/plot.svg" "$picture"; then
    echo "$picture is not what kostrel-series draws now: run bash tools/make-readme-plot.sh" >&2
    exit 1
  fi
else
  mkdir -p docs
  "$program" --table SCH_coeff_J-41.inp --format none --title "$title" --plot "$picture"
  echo "wrote $picture"
fi
