#!/usr/bin/env python3
"""Writes a made-up coefficient table in the number forms of other fitting codes.

The values are those of tools/gen_example_table.py (synthetic, NOT the
KOSTREL.J-41 model), each written in a form picked at random from a fixed
seed, so the output is the same on every run:

  exponent letter   E, e, D or d (most numbers), or none (a plain decimal)
  exponent          sign "-", "+" or none; 1 to 3 digits, leading zeros kept
                    ("E-02", "d+001", "e5")
  mantissa          1 to 17 significant digits, mostly 4 to 8; written as
                    d.ddd, 0.dddd, .dddd (leading point), dddd (no point)
                    or d. (trailing point); a sign "-", sometimes "+"

Layout: 381 rows of 20 numbers, one row per line, one to three blanks before
each number, CR LF line ends. Every form here is read by strtod and
std::from_chars as well once D/d is taken as an exponent letter and a
leading "+" is skipped.

Usage: python3 tools/gen_mixed_table.py OUTPUT
"""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_example_table  # noqa: E402

SEED = 41


def significant_digits(rng):
    """Mostly the 4 to 8 digits of E formats, sometimes anything from 1 to 17."""
    if rng.random() < 0.7:
        return rng.randint(4, 8)
    return rng.randint(1, 17)


def exponent_text(rng, e):
    letter = rng.choice("EeDd")
    sign = "-" if e < 0 else rng.choice(["+", "+", ""])
    width = rng.choice([1, 2, 2, 2, 3])
    return "%s%s%0*d" % (letter, sign, width, abs(e))


def number_text(rng, value):
    k = significant_digits(rng)
    digits, _, exp = ("%.*e" % (k - 1, abs(value))).partition("e")
    digits = digits.replace(".", "")
    e = int(exp)  # value = d.ddd * 10^e
    sign = "-" if value < 0 else rng.choice(["", "", "", "+"])
    form = rng.choice(["d.ddd", "d.ddd", "0.ddd", ".ddd", "ddd", "plain"])
    if form == "plain":
        text = "%.*f" % (max(k - 1 - e, 0), abs(value))
        return sign + text
    if form == "d.ddd":
        mantissa, shift = digits[0] + "." + digits[1:], 0
    elif form == "0.ddd":
        mantissa, shift = "0." + digits, 1
    elif form == ".ddd":
        mantissa, shift = "." + digits, 1
    else:  # whole digits, with a trailing point when only one
        mantissa, shift = digits + ("." if k == 1 else ""), -(k - 1)
    return sign + mantissa + exponent_text(rng, e + shift)


def table_bytes():
    rng = random.Random(SEED)
    lines = []
    for i in range(gen_example_table.ROWS):
        values = gen_example_table.row_values(gen_example_table.STEP_YEARS * i)
        lines.append("".join(" " * rng.randint(1, 3) + number_text(rng, v) for v in values))
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    with open(sys.argv[1], "wb") as f:
        f.write(table_bytes())


if __name__ == "__main__":
    main()
