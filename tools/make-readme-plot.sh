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
source "$root/tools/guide-picture.sh"
program=$(realpath "${1:-$root/build/release/kostrel-series/kostrel-series}")

cd "$root"  # so that the figure's subtitle names the table SCH_coeff_J-41.inp, not a path
# The picture says inside itself that its data are made up.
title="MADE-UP demonstration data, not the KOSTREL.J-41 model"
draw() {
  "$program" --table SCH_coeff_J-41.inp --format none --title "$title" --plot "$1"
}
guide_picture docs/kostrel-series-plot.svg kostrel-series tools/make-readme-plot.sh draw
