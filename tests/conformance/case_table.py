"""The shared case table (cases.tsv beside this file) as the Python tests
read it: its cases with their line numbers, and a field's text as its bytes.
The Python module's tests (tests/python/test_conformance.py) and the page's
(tests/web/shared_cases.py) read it through these."""

import os

FOLDER = os.path.dirname(os.path.abspath(__file__))


def cases(folder=FOLDER):
    """(line number, fields) of each case of folder/cases.tsv, the heading,
    blank lines and # comments passed over."""
    with open(os.path.join(folder, "cases.tsv"), encoding="utf-8", newline="") as f:
        rows = [(n, line.rstrip("\n").split("\t")) for n, line in enumerate(f, 1)
                if line.strip() and not line.startswith("#")]
    return rows[1:]  # the first is the heading


def unescaped(text):
    """A field of the table as its bytes: \\\\ \\t \\r \\n \\xNN."""
    out, raw, k = bytearray(), text.encode("utf-8"), 0
    while k < len(raw):
        if raw[k:k + 1] == b"\\" and k + 1 < len(raw):
            n = raw[k + 1:k + 2]
            if n == b"x":
                out.append(int(raw[k + 2:k + 4], 16))
                k += 4
                continue
            out += {b"t": b"\t", b"r": b"\r", b"n": b"\n"}.get(n, n)
            k += 2
            continue
        out += raw[k:k + 1]
        k += 1
    return bytes(out)
