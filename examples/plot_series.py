"""Plots the nine Gauss coefficients of KOSTREL.J-41 over 0..1900 AD with their 95% bands.

    PYTHONPATH=build/release/python /usr/bin/python3 examples/plot_series.py \\
        [--table SCH_coeff_J-41.inp] [--title-note TEXT] OUTPUT.png

Needs the kostrel module and matplotlib (Debian: python3-matplotlib).
docs/python_series.png is this script's picture of the bundled table:
    examples/plot_series.py --title-note "made-up demonstration data" docs/python_series.png
"""

import argparse
import pathlib

import matplotlib

matplotlib.use("Agg")  # a file, no display
import matplotlib.pyplot as plt
import numpy as np

import kostrel


def plot(table, output, note):
    epochs = np.arange(kostrel.FIRST_EPOCH, kostrel.LAST_EPOCH + 1.0, 1.0)
    gh, egh = table.evaluate(epochs)
    fig, axes = plt.subplots(3, 3, figsize=(11, 8.5), sharex=True, layout="constrained")
    for i, (ax, name) in enumerate(zip(axes.flat, kostrel.COEFFICIENT_NAMES)):
        ax.fill_between(epochs, gh[:, i] - egh[:, i], gh[:, i] + egh[:, i],
                        color="tab:blue", alpha=0.25, linewidth=0, label="95% band")
        ax.plot(epochs, gh[:, i], color="tab:blue", linewidth=1.2, label="value")
        ax.set_title(f"${name[0]}_{{{name[1]}}}^{{{name[2]}}}$", fontsize=12)  # g₁⁰ for g10
        ax.set_xlim(kostrel.FIRST_EPOCH, kostrel.LAST_EPOCH)
        ax.grid(True, linewidth=0.4, alpha=0.5)
        if i % 3 == 0:
            ax.set_ylabel("nT")
        if i >= 6:
            ax.set_xlabel("years AD")
    axes.flat[0].legend(loc="best", fontsize=8)
    title = f"KOSTREL.J-41 Gauss coefficients, table {pathlib.Path(table.source).name}"
    fig.suptitle(f"{title} ({note})" if note else title, fontsize=13)
    fig.savefig(output, dpi=100, metadata={"Software": None})  # the same bytes on every run
    plt.close(fig)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--table", default="SCH_coeff_J-41.inp",
                        help="the coefficient table (default: SCH_coeff_J-41.inp)")
    parser.add_argument("--title-note", default="", help="a note added to the title")
    parser.add_argument("output", help="the PNG file to write")
    args = parser.parse_args()
    plot(kostrel.load_table(args.table), args.output, args.title_note)


if __name__ == "__main__":
    main()
