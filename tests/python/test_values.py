"""The module's values are the library's doubles, bit for bit, and the program's report."""

import decimal
import os
import pathlib
import shutil
import subprocess

import numpy as np
import pytest

import kostrel
from support import BUNDLED_TABLE, epoch_sample, generated_table_text, reference


def bits(a):
    return np.ascontiguousarray(a).view(np.uint64)


@pytest.fixture(scope="module", params=["bundled", "generated"])
def table_file(request, tmp_path_factory):
    if request.param == "bundled":
        return BUNDLED_TABLE
    path = tmp_path_factory.mktemp("generated") / "SCH_coeff_J-41.inp"
    path.write_text(generated_table_text(seed=41))
    return path


@pytest.mark.parametrize("seed", [1, 2])
def test_array_equals_library_bit_for_bit(table_file, seed):
    epochs = epoch_sample(seed)
    gh, egh = kostrel.load_table(table_file).evaluate(epochs)
    ref_gh, ref_egh = reference(table_file, epochs)
    np.testing.assert_array_equal(bits(gh), bits(ref_gh))
    np.testing.assert_array_equal(bits(egh), bits(ref_egh))


def test_scalar_equals_array_bit_for_bit(table_file):
    t = kostrel.load_table(table_file)
    epochs = epoch_sample(3)[::7]
    gh, egh = t.evaluate(epochs)
    for k, epoch in enumerate(epochs):
        one_gh, one_egh = t.evaluate(float(epoch))
        assert bits(one_gh).tolist() == bits(gh[k]).tolist()
        assert bits(one_egh).tolist() == bits(egh[k]).tolist()


def test_parsed_text_equals_loaded_file(table_file):
    loaded = kostrel.load_table(table_file)
    parsed = kostrel.parse_table(pathlib.Path(table_file).read_text())
    np.testing.assert_array_equal(bits(parsed.values), bits(loaded.values))


def fixed4(x):
    """A value as the report writes it: rounded half-up to 17 significant digits, then
    half-up to 4 decimals; no digit before the point below 1."""
    digits17 = decimal.Context(prec=17, rounding=decimal.ROUND_HALF_UP).plus(decimal.Decimal(x))
    text = f"{digits17.quantize(decimal.Decimal('0.0001'), rounding=decimal.ROUND_HALF_UP):.4f}"
    return text.replace("0.", ".", 1) if text.lstrip("-").startswith("0.") else text


def program_report_rows(table_file, epoch, workdir):
    shutil.copy(table_file, workdir / "SCH_coeff_J-41.inp")
    subprocess.run([os.environ["KOSTREL_PROGRAM"]], input=f"{epoch!r}\n", cwd=workdir,
                   capture_output=True, text=True, check=True)
    lines = (workdir / "coeff_kostrel.j-41.dat").read_text().splitlines()
    return [line.split()[2:] for line in lines[16:22]]


# The report's order: k m g [h] eg [eh] for (0,0) (1,0) (1,1) (2,0) (2,1) (2,2).
REPORT_ORDER = [[0, 0], [1, 1], [2, 3, 2, 3], [4, 4], [5, 6, 5, 6], [7, 8, 7, 8]]


# Epochs whose decimal text is exact, so the program reads the same double.
@pytest.mark.parametrize("epoch", [0.0, 5.0, 1500.0, 1502.5, 1899.9375, 1900.0, 733.25, 1234.5625])
def test_report_of_the_program(table_file, epoch, tmp_path):
    gh, egh = kostrel.load_table(table_file).evaluate(epoch)
    rows = program_report_rows(table_file, epoch, tmp_path)
    for fields, order in zip(rows, REPORT_ORDER):
        half = len(order) // 2
        expected = [fixed4(gh[i]) for i in order[:half]] + [fixed4(egh[i]) for i in order[half:]]
        assert fields == expected


@pytest.mark.parametrize("epoch", [0.0, 1500.0, 1502.5, 1900.0, 733.25])
def test_report_bytes_are_the_programs_file(table_file, epoch, tmp_path):
    shutil.copy(table_file, tmp_path / "SCH_coeff_J-41.inp")
    subprocess.run([os.environ["KOSTREL_PROGRAM"]], input=f"{epoch!r}\n", cwd=tmp_path,
                   capture_output=True, text=True, check=True)
    text = kostrel.report(kostrel.load_table(table_file), epoch)
    assert isinstance(text, bytes)
    assert text == (tmp_path / "coeff_kostrel.j-41.dat").read_bytes()


def test_report_refuses_an_epoch_outside_the_model(bundled):
    with pytest.raises(kostrel.Error, match="epoch 1900.5 is outside 0..1900 AD"):
        kostrel.report(bundled, 1900.5)


def test_bundled_table_at_1502_5(bundled):
    # The report of the bundled table at 1502.5 AD in docs/program.md (and the README).
    gh, egh = bundled.evaluate(1502.5)
    assert [fixed4(x) for x in gh] == ["32987.8950", "15823.9634", "3413.2575", "11481.6018",
                                       "-3375.1565", "3679.9646", "-320.4774", "-3792.1235",
                                       "-2691.9772"]
    assert [fixed4(x) for x in egh] == ["467.9968", "798.2125", "648.8689", "683.5906", "491.3384",
                                        "443.0317", "417.3194", "427.9724", "452.4138"]
