"""The shared cases (tests/conformance/cases.tsv) that the Python module has a
call for: a number read as the program reads it (parse_number), the bulk
evaluate over epochs, and coefficient tables (load_table). The outcome is the
table's; the words of a fault are the module's own."""

import struct
import sys

import numpy as np
import pytest

import kostrel
from support import SOURCE_DIR

CASES_DIR = SOURCE_DIR / "tests" / "conformance"
sys.path.insert(0, str(CASES_DIR))
import case_table  # noqa: E402
from case_table import unescaped  # noqa: E402

# The module's words for each kind of fault of its calls.
WORDS = {
    "invalid_number": "invalid number",
    "number_overflow": "number overflow",
    "table_ended": "the table ended after",
    "outside_model": "is outside 0..1900 AD",
    "not_a_number": "is not a number",
    "square_overflow": "a square in the error formula exceeds the largest double",
    "result_overflow": "a result exceeds the largest double",
}


def from_bits(hex_digits):
    return struct.unpack(">d", bytes.fromhex(hex_digits))[0]


def bits(x):
    return struct.pack(">d", x).hex()


def cases(*kinds):
    rows = []
    for number, fields in case_table.cases(CASES_DIR):
        kind, decimal, separator, text, table, outcome, note = fields
        if kind in kinds:
            rows.append(pytest.param(kind, unescaped(text), table, outcome.split(), id=f"line{number}-{kind}"))
    assert rows
    return rows


def table_path(table):
    return SOURCE_DIR / "SCH_coeff_J-41.inp" if table == "bundled" else CASES_DIR / "files" / table


def expect_fault(info, outcome):
    _, fault, code, at = outcome
    assert info.value.code == code
    assert WORDS[fault] in str(info.value)
    if at != "-" and fault in ("outside_model", "not_a_number", "square_overflow", "result_overflow"):
        assert f" at index {at} " in str(info.value)
    elif at != "-":
        assert f":{at}:" in str(info.value)


@pytest.mark.parametrize("kind, text, table, outcome", cases("number"))
def test_number(kind, text, table, outcome):
    if outcome[0] == "=":
        assert bits(kostrel.parse_number(text.decode("utf-8"))) == outcome[1]
    else:
        with pytest.raises(kostrel.Error) as info:
            kostrel.parse_number(text.decode("utf-8"))
        expect_fault(info, outcome)


@pytest.mark.parametrize("kind, text, table, outcome", cases("epochs", "table_file"))
def test_evaluate(kind, text, table, outcome):
    if kind == "epochs":
        epochs = np.array([from_bits(w) for w in text.decode().split()])
        load = lambda: kostrel.load_table(table_path(table))
    else:
        epochs = np.array([1502.5])
        load = lambda: kostrel.load_table(table_path(text.decode()))
    if outcome[0] == "=":
        values, errors = load().evaluate(epochs)
        got = np.concatenate([values, errors], axis=1).ravel()
        assert [bits(x) for x in got] == outcome[1:]
    else:
        with pytest.raises(kostrel.Error) as info:
            load().evaluate(epochs)
        expect_fault(info, outcome)
