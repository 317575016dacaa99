"""Every failure: kostrel.Error with the library's code and message, or TypeError."""

import math

import numpy as np
import pytest

import kostrel

# A plain row: the line of a fault below is put in place of one of these.
ROW = "30000.0 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 100.0 0.01 0.01 0.01 0.01 0.01 0.01 0.01 0.01 0.01"


def table_text(line_number=None, line=None, rows=381):
    lines = [ROW] * rows
    if line_number is not None:
        lines[line_number - 1] = line
    return "\n".join(lines) + "\n"


def error_of(call, *args):
    """The code and message of the kostrel.Error that call(*args) raises."""
    with pytest.raises(kostrel.Error) as info:
        call(*args)
    return info.value.code, str(info.value)


# line number, its text, code, message
TABLE_FAULTS = [
    (12, "30000.0 0.5 0.5 0.5 0.5 0.5 0.5 abc 0.5", "F6103", "<text>:12:33: invalid number 'abc'"),
    (1, "NAN", "F6103", "<text>:1:1: invalid number 'NAN'"),
    (381, "30000.0 1.5Q3", "F6103", "<text>:381:9: invalid number '1.5Q3'"),
    (2, "  0.5 1e400", "F6102", "<text>:2:7: number overflow '1e400'"),
    (7, "0*5", "F6502", "<text>:7:1: repeat count is zero '0*5'"),
    (7, "2*3*4", "F6503", "<text>:7:3: second repeat count '3*4'"),
    (30, "1.0 '1.5'", "F6504", "<text>:30:5: wrong kind of item where a number is expected ''1.5''"),
    (30, "1.0,(1,2)", "F6504", "<text>:30:5: wrong kind of item where a number is expected '(1,2)'"),
    (99, "x*5", "F6101", "<text>:99:1: invalid repeat count 'x*5'"),
    (99, "3000000000*5", "F6100", "<text>:99:1: repeat count too large '3000000000*5'"),
]


@pytest.mark.parametrize("line_number, line, code, message", TABLE_FAULTS)
def test_table_fault_names_line_column_and_text(line_number, line, code, message):
    assert error_of(kostrel.parse_table, table_text(line_number, line)) == (code, message)


@pytest.mark.parametrize("text, code, message", [
    (table_text(rows=350), "F6501", "<text>: the table ended after 7000 of 7620 numbers"),
    ("", "F6501", "<text>: the table ended after 0 of 7620 numbers"),
])
def test_short_table(text, code, message):
    assert error_of(kostrel.parse_table, text) == (code, message)


def test_fault_in_a_named_text_and_in_a_file(tmp_path):
    text = table_text(12, "30000.0 0.5 0.5 0.5 0.5 0.5 0.5 abc 0.5")
    assert error_of(kostrel.parse_table, text, "mine.inp") == ("F6103", "mine.inp:12:33: invalid number 'abc'")
    path = tmp_path / "SCH_coeff_J-41.inp"
    path.write_text(text)
    assert error_of(kostrel.load_table, path) == ("F6103", f"{path}:12:33: invalid number 'abc'")


def test_missing_file_is_not_created(tmp_path):
    path = tmp_path / "SCH_coeff_J-41.inp"
    assert error_of(kostrel.load_table, str(path)) == ("F6416", f"{path}: file not found")
    assert not path.exists()


def test_directory(tmp_path):
    assert error_of(kostrel.load_table, tmp_path) == ("F6414", f"{tmp_path}: access to the file refused: it is a directory")


# epoch, code, message
SCALAR_EPOCHS = [
    (2000.0, "E0001", "epoch 2000 is outside 0..1900 AD"),
    (-0.5, "E0001", "epoch -0.5 is outside 0..1900 AD"),
    (math.nextafter(1900.0, math.inf), "E0001", "epoch 1900.0000000000002 is outside 0..1900 AD"),
    (math.nextafter(0.0, -math.inf), "E0001", "epoch -5e-324 is outside 0..1900 AD"),
    (math.inf, "E0001", "epoch inf is outside 0..1900 AD"),
    (-math.inf, "E0001", "epoch -inf is outside 0..1900 AD"),
    (math.nan, "E0001", "epoch nan is not a number"),
    (np.float32("nan"), "E0001", "epoch nan is not a number"),
    (np.array(3000), "E0001", "epoch 3000 is outside 0..1900 AD"),
]


@pytest.mark.parametrize("epoch, code, message", SCALAR_EPOCHS)
def test_bad_scalar_epoch(bundled, epoch, code, message):
    assert error_of(bundled.evaluate, epoch) == (code, message)


# The index is the first bad epoch's, counted in C order over all axes:
# numpy.asarray(epochs).flat[index] is that epoch.
GRID = np.linspace(0.0, 1900.0, 20).reshape(4, 5)
GRID_WITH_NAN = GRID.copy()
GRID_WITH_NAN[2, 3] = np.nan
GRID_WITH_NAN[3, 0] = 5000.0

ARRAY_EPOCHS = [
    ([0.0, 5.0, 2000.0, -1.0], "epoch 2000 at index 2 is outside 0..1900 AD"),
    ([1900.0, math.nan], "epoch nan at index 1 is not a number"),
    (np.array([[0, 1], [1901, 3]], dtype=np.int32), "epoch 1901 at index 2 is outside 0..1900 AD"),
    (GRID_WITH_NAN, "epoch nan at index 13 is not a number"),
    (GRID_WITH_NAN.T, "epoch 5000 at index 3 is outside 0..1900 AD"),
    (GRID_WITH_NAN[::-1, ::2], "epoch 5000 at index 0 is outside 0..1900 AD"),
    (GRID_WITH_NAN[:, 3], "epoch nan at index 2 is not a number"),
]


@pytest.mark.parametrize("epochs, message", ARRAY_EPOCHS)
def test_bad_epoch_in_an_array(bundled, epochs, message):
    assert error_of(bundled.evaluate, epochs) == ("E0001", message)


def test_index_points_at_the_epoch_in_c_order(bundled):
    with pytest.raises(kostrel.Error) as info:
        bundled.evaluate(GRID_WITH_NAN.T)
    index = int(str(info.value).split(" at index ")[1].split()[0])
    assert np.asarray(GRID_WITH_NAN.T).flat[index] == 5000.0


# epochs, message of the TypeError
NOT_REAL = [
    (True, "epochs must be real numbers, not booleans (dtype bool)"),
    (np.array([True, False]), "epochs must be real numbers, not booleans (dtype bool)"),
    (1500 + 0j, "epochs must be real numbers, not complex numbers (dtype complex128)"),
    (np.array([1.0], dtype=np.complex64), "epochs must be real numbers, not complex numbers (dtype complex64)"),
    (None, "epochs must be real numbers, not None"),
    ([1.0, None], "epochs must be real numbers, not None (at index 1)"),
    (np.array([1500, "a", 1600], dtype=object), "epochs must be real numbers, not str (at index 1)"),
    ([1500, 10**30, True], "epochs must be real numbers, not booleans (at index 2)"),
    ("1500", "epochs must be real numbers, not text (dtype <U4)"),
    ([b"15"], "epochs must be real numbers, not text (dtype |S2)"),
    (np.datetime64("1500-01-01"), "epochs must be real numbers, not dates or times (dtype datetime64[D])"),
]


@pytest.mark.parametrize("epochs, message", NOT_REAL)
def test_not_real_epochs(bundled, epochs, message):
    with pytest.raises(TypeError) as info:
        bundled.evaluate(epochs)
    assert str(info.value) == message


# A table whose numbers make the computation overflow: row values, code, message.
OVERFLOWS = [
    ("1e200 0.5", "M6203", "<text>: at epoch 1500 a square in the error formula exceeds the largest double "
                           "(M6203)"),
    ("1e300 1e300 1e300", "M6104", "<text>: at epoch 1500 a result exceeds the largest double "
                                   "(M6104)"),
]


@pytest.mark.parametrize("row, code, message", OVERFLOWS)
def test_overflow_in_the_computation(row, code, message):
    t = kostrel.parse_table(table_text(301, row + " " + " ".join(ROW.split()[len(row.split()):])))
    assert error_of(t.evaluate, 1500.0) == (code, message)
    # an array names the index of the first epoch that overflows, as E0001 does
    at_index = message.replace("at epoch 1500 ", "at epoch 1500 at index 1 ")
    assert at_index != message
    assert error_of(t.evaluate, [0.0, 1500.0, 1900.0]) == (code, at_index)
    assert error_of(t.evaluate, [[0.0, 0.0], [0.0, 1500.0]]) == (code, message.replace(
        "at epoch 1500 ", "at epoch 1500 at index 3 "))


def test_error_is_a_value_error_with_a_code():
    assert issubclass(kostrel.Error, ValueError)
    assert kostrel.Error("x").code is None
    with pytest.raises(ValueError):
        kostrel.parse_table("")


@pytest.mark.parametrize("text, value", [
    ("1502.5", 1502.5), ("1.5d3", 1500.0), ("1.5+3", 1500.0), ("5-1", 0.5),
    # 24 significant digits take part: just above the midpoint of 1502.5 and
    # the next double, the program's 1502.5 where float() rounds up.
    ("1502.5000000000001136868377216160297393798828126", 1502.5),
])
def test_parse_number_reads_as_the_program(text, value):
    assert kostrel.parse_number(text) == value


@pytest.mark.parametrize("text, code, message", [
    ("abc", "F6103", "'abc': invalid number"),
    ("1E400", "F6102", "'1E400': number overflow"),
    # The whole text is the number: no blanks around it, no repeat count.
    (" 1502.5 ", "F6103", "' 1502.5 ': invalid number"),
    ("2*1250", "F6103", "'2*1250': invalid number"),
])
def test_parse_number_errors(text, code, message):
    with pytest.raises(kostrel.Error) as e:
        kostrel.parse_number(text)
    assert e.value.code == code
    assert str(e.value) == message


# A report's epoch follows evaluate's rule, and is a single number.
@pytest.mark.parametrize("epoch, message", [
    (True, "epochs must be real numbers, not booleans (dtype bool)"),
    (np.bool_(False), "epochs must be real numbers, not booleans (dtype bool)"),
    (np.array([1500.0]), "epoch must be a single number, not an array of shape (1,)"),
    ([1500.0, 1600.0], "epoch must be a single number, not an array of shape (2,)"),
    (np.ma.masked_array(1500.0, mask=False), "epoch must be a single number, not a masked array of shape ()"),
    ("1500", "epochs must be real numbers, not text (dtype <U4)"),
    (None, "epochs must be real numbers, not None"),
])
def test_a_reports_epoch_follows_evaluates_rule(bundled, epoch, message):
    with pytest.raises(TypeError) as info:
        kostrel.report(bundled, epoch)
    assert str(info.value) == message


@pytest.mark.parametrize("epoch", [1502.5, np.float32(1502.5), np.int16(1502), np.array(1502.5), 1502])
def test_a_report_takes_any_real_scalar(bundled, epoch):
    assert kostrel.report(bundled, epoch) == kostrel.report(bundled, float(epoch))


def test_masked_epochs_give_masked_rows(bundled):
    epochs = np.ma.masked_array([[1500.0, 9999.0], [np.nan, 1600.0]], mask=[[0, 1], [1, 0]])
    gh, egh = bundled.evaluate(epochs)
    for out in (gh, egh):
        assert isinstance(out, np.ma.MaskedArray) and out.shape == (2, 2, 9)
        assert np.ma.getmaskarray(out)[..., 0].tolist() == [[False, True], [True, False]]
        assert np.ma.getmaskarray(out).all(axis=-1).tolist() == np.ma.getmaskarray(out).any(axis=-1).tolist()
        assert np.isnan(out.data[0, 1]).all()
    plain = bundled.evaluate([1500.0, 1600.0])
    assert (gh.data[0, 0] == plain[0][0]).all() and (egh.data[1, 1] == plain[1][1]).all()
    assert np.ma.getmaskarray(bundled.evaluate(np.ma.masked_array(1500.0, mask=True))[0]).all()
    # an unmasked epoch outside the model is named where it is
    assert error_of(bundled.evaluate, np.ma.masked_array([0.0, 1.0, 2000.0], mask=[1, 0, 0])) == (
        "E0001", "epoch 2000 at index 2 is outside 0..1900 AD")


@pytest.mark.parametrize("path, message", [
    ("a\0b", "path 'a\\x00b' holds a NUL byte (\\x00), which no file name can"),
    (b"a\0b", "path 'a\\x00b' holds a NUL byte (\\x00), which no file name can"),
])
def test_a_nul_in_a_path_is_named(path, message):
    with pytest.raises(ValueError) as info:
        kostrel.load_table(path)
    assert str(info.value) == message


def test_a_path_of_another_type_is_named():
    with pytest.raises(TypeError) as info:
        kostrel.load_table(3)
    assert str(info.value) == "path must be a str, bytes or os.PathLike, or None for the bundled table, not int"


# An epoch given as an integer is named as that integer, not as its double.
@pytest.mark.parametrize("epochs, message", [
    (np.int64(9007199254740993), "epoch 9007199254740993 is outside 0..1900 AD"),
    (np.array([1500, 2**63 - 1], dtype=np.int64), "epoch 9223372036854775807 at index 1 is outside 0..1900 AD"),
    (np.array([[2**64 - 1]], dtype=np.uint64), "epoch 18446744073709551615 at index 0 is outside 0..1900 AD"),
    (10**30, "epoch 1000000000000000000000000000000 is outside 0..1900 AD"),
    ([1500, -10**30], "epoch -1000000000000000000000000000000 at index 1 is outside 0..1900 AD"),
    ([1500.0, 10**400], "epoch " + str(10**400) + " at index 1 is outside 0..1900 AD"),
    (np.array([1500, np.int16(-3)], dtype=object), "epoch -3 at index 1 is outside 0..1900 AD"),
    (np.float64(1e30), "epoch 1e+30 is outside 0..1900 AD"),
    (np.ma.masked_array(np.array([7, 2000, 9], dtype=np.int32), mask=[1, 0, 0]),
     "epoch 2000 at index 1 is outside 0..1900 AD"),
])
def test_an_integer_epoch_is_named_as_given(bundled, epochs, message):
    assert error_of(bundled.evaluate, epochs) == ("E0001", message)


def test_a_reports_integer_epoch_is_named_as_given(bundled):
    assert error_of(kostrel.report, bundled, np.int64(2**62 + 1)) == (
        "E0001", "epoch 4611686018427387905 is outside 0..1900 AD")
    assert error_of(kostrel.report, bundled, float("nan")) == ("E0001", "epoch nan is not a number")
