#!/usr/bin/env python3
"""Writes SCH_coeff_J-41.inp, a made-up demonstration coefficient table.

The numbers are synthetic: sums of a few sines in time, with magnitudes of
the kind the program expects. They are NOT the KOSTREL.J-41 model and must
not be used for any archaeomagnetic dating or prediction.

Layout: 381 rows (0 AD to 1900 AD, every 5 years), one row per line, 20
fixed-point numbers per row separated by blanks, CR LF line ends.

  column 1       scale coefficient, nT          (about 3.0e4 .. 4.5e4)
  columns 2..10  normalised coefficients         (-1 .. 1, column 2 near 1)
  column 11      95% error of column 1, nT       (a few hundred)
  columns 12..20 95% errors of columns 2..10     (0.001 .. 0.05)

Usage: python3 tools/gen_example_table.py [OUTPUT]   (default: the file at
the repository root). The output is the same on every run.
       python3 tools/gen_example_table.py --check FILE   exits 1 unless FILE
holds exactly what this script writes.
"""

import math
import os
import sys

ROWS = 381
STEP_YEARS = 5


def wave(t, terms):
    """Sum of a*sin(2*pi*t/period + phase) over (a, period, phase) terms."""
    return sum(a * math.sin(2.0 * math.pi * t / p + ph) for a, p, ph in terms)


# Column 1: the scale coefficient (nT), a slow drift with two oscillations.
SCALE = (37500.0, [(4200.0, 2400.0, 0.3), (1300.0, 610.0, 1.1), (250.0, 170.0, 2.0)])

# Columns 2..10: (mean, terms). Column 2 stays near 1.
NORMALISED = [
    (0.985, [(0.010, 900.0, 0.2), (0.004, 230.0, 1.3)]),
    (-0.62, [(0.21, 1500.0, 0.4), (0.06, 380.0, 2.2)]),
    (0.08, [(0.33, 1100.0, 1.7), (0.07, 290.0, 0.1)]),
    (-0.11, [(0.28, 1300.0, 2.9), (0.05, 410.0, 0.6)]),
    (0.04, [(0.19, 800.0, 0.9), (0.04, 250.0, 1.9)]),
    (-0.03, [(0.16, 950.0, 2.4), (0.05, 330.0, 0.8)]),
    (0.02, [(0.14, 1050.0, 0.5), (0.03, 270.0, 2.7)]),
    (0.05, [(0.12, 700.0, 1.4), (0.03, 220.0, 0.2)]),
    (-0.04, [(0.11, 850.0, 3.1), (0.02, 310.0, 1.6)]),
]

# Column 11: the error of the scale coefficient (nT); columns 12..20: the
# errors of the normalised coefficients. Errors grow further back in time.
SCALE_ERROR = (320.0, [(90.0, 700.0, 0.7), (25.0, 190.0, 1.5)])
NORMALISED_ERROR_MEANS = [0.006, 0.021, 0.018, 0.019, 0.015, 0.014, 0.013, 0.012, 0.011]


def row_values(year):
    age = (1900.0 - year) / 1900.0  # 0 at 1900 AD, 1 at 0 AD
    values = [SCALE[0] + wave(year, SCALE[1])]
    for mean, terms in NORMALISED:
        values.append(mean + wave(year, terms))
    values.append(SCALE_ERROR[0] + wave(year, SCALE_ERROR[1]) + 80.0 * age)
    for k, mean in enumerate(NORMALISED_ERROR_MEANS):
        e = mean * (1.0 + 0.8 * age) + 0.003 * math.sin(year / (150.0 + 20.0 * k) + k)
        values.append(min(max(e, 0.001), 0.05))
    return values


def format_row(values):
    parts = ["%9.2f" % values[0]]
    parts += ["%9.5f" % v for v in values[1:10]]
    parts.append("%7.2f" % values[10])
    parts += ["%8.5f" % v for v in values[11:20]]
    return " ".join(parts)


def table_bytes():
    lines = [format_row(row_values(STEP_YEARS * i)) for i in range(ROWS)]
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    args = sys.argv[1:]
    if args[:1] == ["--check"]:
        with open(args[1], "rb") as f:
            if f.read() != table_bytes():
                sys.exit("%s differs from what %s writes" % (args[1], sys.argv[0]))
        return
    out = args[0] if args else os.path.join(root, "SCH_coeff_J-41.inp")
    with open(out, "wb") as f:
        f.write(table_bytes())


if __name__ == "__main__":
    main()
