#!/usr/bin/env bash
# Regenerates docs/python_series.png, the picture in docs/python.md of the bundled
# (made-up) table, drawn by kostrel.plot (examples/plot_series.py) with the built module:
#
#   bash tools/make-python-plot.sh [MODULE_DIR]          rewrite the picture
#   bash tools/make-python-plot.sh --check [MODULE_DIR]  fail if it is not current
#
# MODULE_DIR (the folder of the built module) defaults to build/release/python. The
# interpreter is /usr/bin/python3, to which Debian's python3-pandas and
# python3-matplotlib belong (KOSTREL_PYTHON names another).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/guide-picture.sh"
modules=$(realpath "${1:-$root/build/release/python}")
python=${KOSTREL_PYTHON:-/usr/bin/python3}

cd "$root"
# The picture says inside itself that its data are made up.
title="MADE-UP demonstration data, not the KOSTREL.J-41 model"
# matplotlib's own settings and font cache of a fresh user: none of the user's.
draw() {
  MPLCONFIGDIR=$scratch/config PYTHONPATH=$modules "$python" examples/plot_series.py --title "$title" "$1"
}
guide_picture docs/python_series.png kostrel.plot tools/make-python-plot.sh draw
