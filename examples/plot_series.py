"""Plots the nine Gauss coefficients of KOSTREL.J-41 over 0..1900 AD with their 95% bands,
with kostrel.plot, into a PNG file:

    PYTHONPATH=build/release/python /usr/bin/python3 examples/plot_series.py \\
        [--table SCH_coeff_J-41.inp] [--title TEXT] OUTPUT.png

Needs the kostrel module, pandas and matplotlib (Debian: python3-pandas,
python3-matplotlib). The file has the same bytes on every run on one system:
matplotlib's Agg backend, the DejaVu Sans font for text and formulas (the
copy in matplotlib's data), no "Software" entry in its metadata.
docs/python_series.png is this script's picture of the bundled table
(bash tools/make-python-plot.sh makes it, and checks it with --check).
"""

import argparse

import matplotlib

matplotlib.use("Agg")  # a file, no display
import numpy as np

import kostrel

FIXED = {"font.family": "DejaVu Sans", "mathtext.fontset": "dejavusans", "savefig.dpi": 100,
         "figure.dpi": 100, "savefig.facecolor": "white"}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--table", help="the coefficient table (default: the bundled one)")
    parser.add_argument("--title", help="the figure's title (default: kostrel.plot's)")
    parser.add_argument("output", help="the PNG file to write")
    args = parser.parse_args()
    table = kostrel.load_table(args.table)
    with matplotlib.rc_context(FIXED):
        fig = kostrel.plot(kostrel.dataframe(np.arange(0.0, 1900.5, 0.5), table), title=args.title)
        fig.savefig(args.output, format="png", metadata={"Software": None})


if __name__ == "__main__":
    main()
