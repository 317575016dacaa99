"""The shared cases (tests/conformance/cases.tsv) that the page has a field for.

From and To (epoch_option), Step (step_option), the three together
(range), an epochs list file (list_file) and a sample table file
(sample_file, its epochs in the column age), as the page takes them: no
decimal mark given (the page has no --decimal), and for a field a text that
a text box holds (no CR or LF). The outcome is the table's: the epochs of
the series (from the CSV download), or the fault's kind and line; the words
for each kind are the page's, here. The same reader for the tests in
Firefox: shared_cases.mjs.
"""

import csv
import io
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "conformance"))
from case_table import cases, unescaped  # noqa: E402

PAGE_KINDS = ("epoch_option", "step_option", "range", "list_file", "sample_file")


def bits(x):
    return struct.pack(">d", x).hex()


def page_cases(folder):
    """The page's cases: dicts of kind, text (a str for a field, else a file's name), outcome (a list of bits,
    or (fault, line)) and where (the table's line)."""
    found = []
    for number, fields in cases(folder):
        kind, decimal, _, text, _, outcome = fields[:6]
        if kind not in PAGE_KINDS or decimal != "-":
            continue
        raw = unescaped(text)
        if kind in ("list_file", "sample_file"):
            value = text
        else:
            if b"\r" in raw or b"\n" in raw:
                continue
            value = raw.decode("utf-8")
        if outcome.startswith("="):
            result = outcome[1:].split()
        else:
            fault, _, at = outcome[1:].split()
            result = (fault, None if at == "-" else int(at))
        found.append({"kind": kind, "text": value, "outcome": result, "where": f"cases.tsv:{number}"})
    return found


def csv_epochs(data):
    """The epochs of a CSV download, as bits."""
    rows = [r for r in csv.reader(io.StringIO(data.decode("utf-8"))) if r and not r[0].startswith("#")]
    at = rows[0].index("epoch")
    return [bits(float(r[at])) for r in rows[1:]]


def words(field, text, fault):
    """The page's message for a fault of a field (From, To, Step) with this text: (the message, True) or
    (its start, False)."""
    t = text.strip(" \t")
    if fault == "empty":
        return (f"{field}: nothing typed; type a step in years above 0, such as 5" if field == "Step" else
                f"{field}: nothing typed; type a year from 0 to 1900 AD"), True
    if not t.isascii() or not t.isprintable():
        return f"{field}: ", False  # shown escaped
    return {
        "not_a_number": (f"{field}: '{t}' is not a number", True),
        "range_like": (f"{field}: '{t}' looks like a range; as a number it would be ", False),
        "exponent_without_letter": (f"{field}: '{t}' has an exponent without its letter; type ", False),
        "decimal_comma": (f"{field}: '{t}' has a comma", False),
        "outside_model": (f"{field}: {t} is outside 0..1900 AD", True),
        "not_above_zero": (f"{field}: {t} is not above 0", True),
    }[fault]
