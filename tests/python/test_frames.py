"""The bundled table without a path, and the functions over pandas and
matplotlib: kostrel.dataframe, kostrel.samples and kostrel.plot; the module
itself without either package."""

import subprocess
import sys
import textwrap

import numpy as np
import pytest

import kostrel
from support import BUNDLED_TABLE, epoch_sample, generated_table_text

pd = pytest.importorskip("pandas")

MODEL = ["g00", "g10", "g11", "h11", "g20", "g21", "h21", "g22", "h22",
         "e_g00", "e_g10", "e_g11", "e_h11", "e_g20", "e_g21", "e_h21", "e_g22", "e_h22"]


def bits(a):
    return np.ascontiguousarray(a, dtype=np.float64).view(np.uint64)


def test_load_table_without_a_path_is_the_bundled_table():
    t = kostrel.load_table()
    assert repr(t) == "<kostrel.Table from 'SCH_coeff_J-41.inp', 381 rows, demonstration table>"
    assert t.source == "SCH_coeff_J-41.inp" and t.demonstration
    assert (bits(t.values) == bits(kostrel.load_table(BUNDLED_TABLE).values)).all()


@pytest.mark.parametrize("table", [None, "bundled", "generated"])
def test_dataframe_values_are_evaluates_bit_for_bit(table):
    t = {None: None, "bundled": kostrel.load_table(BUNDLED_TABLE),
         "generated": kostrel.parse_table(generated_table_text(40), "mine.inp")}[table]
    epochs = epoch_sample(40)
    frame = kostrel.dataframe(epochs, t)
    assert list(frame.columns) == ["epoch"] + MODEL and kostrel.MODEL_COLUMNS == tuple(MODEL)
    assert isinstance(frame.index, pd.RangeIndex) and len(frame) == len(epochs)
    gh, egh = (t or kostrel.load_table()).evaluate(epochs)
    assert (bits(frame["epoch"]) == bits(epochs)).all()
    assert (bits(frame[MODEL[:9]].to_numpy()) == bits(gh)).all()
    assert (bits(frame[MODEL[9:]].to_numpy()) == bits(egh)).all()
    assert frame.attrs == {"table": {None: "SCH_coeff_J-41.inp", "bundled": str(BUNDLED_TABLE),
                                     "generated": "mine.inp"}[table],
                           "demonstration": table != "generated", "samples": False}


@pytest.mark.parametrize("epochs", [
    [1500, None, 1600.5, float("nan")],
    np.array([1500.0, np.nan, 1600.5, np.nan]),
    pd.Series([1500, pd.NA, 1600.5, None], dtype="Float64"),
    pd.array([1500, None, 1601, pd.NA], dtype="Int64"),
    np.ma.masked_array([1500.0, 7777.0, 1600.5, 1.0], mask=[0, 1, 0, 1]),
])
def test_missing_epochs_give_rows_of_nan(epochs):
    frame = kostrel.dataframe(epochs)
    assert frame["epoch"].isna().tolist() == [False, True, False, True]
    assert frame.iloc[[1, 3]].isna().all().all()
    assert not frame.iloc[[0, 2]].isna().any().any()
    gh, egh = kostrel.load_table().evaluate(frame["epoch"][[0, 2]].to_numpy())
    assert (bits(frame.iloc[[0, 2]][MODEL].to_numpy()) == bits(np.hstack([gh, egh]))).all()


def test_a_series_keeps_its_index_and_a_number_is_one_row():
    frame = kostrel.dataframe(pd.Series([1500.0, 1600.0], index=["a", "b"]))
    assert frame.index.tolist() == ["a", "b"]
    assert kostrel.dataframe(1502.5)["epoch"].tolist() == [1502.5]
    assert len(kostrel.dataframe([])) == 0


@pytest.mark.parametrize("epochs, message", [
    ([1500, None, 2000], "epoch 2000 at index 2 is outside 0..1900 AD"),
    (pd.Series([np.nan, -1.0], index=[7, 8]), "epoch -1 at index 1 is outside 0..1900 AD"),
])
def test_an_epoch_outside_the_model_is_named_with_its_index(epochs, message):
    with pytest.raises(kostrel.Error) as info:
        kostrel.dataframe(epochs)
    assert (info.value.code, str(info.value)) == ("E0001", message)


@pytest.mark.parametrize("epochs, error, message", [
    ([[1500.0]], ValueError, "epochs must be one number or a sequence of numbers, not an array of shape (1, 1)"),
    (np.array([1500, True], dtype=object), TypeError, "epochs must be real numbers, not booleans (at index 1)"),
    (["1500"], TypeError, "epochs must be real numbers, not text (dtype <U4)"),
])
def test_what_is_not_epochs_is_refused(epochs, error, message):
    with pytest.raises(error) as info:
        kostrel.dataframe(epochs)
    assert str(info.value) == message


def test_table_must_be_a_table():
    with pytest.raises(TypeError) as info:
        kostrel.dataframe([1500.0], table=str(BUNDLED_TABLE))
    assert str(info.value) == "table must be a kostrel.Table (from kostrel.load_table) or None, not str"


# The frame's first, epoch and last column, the epoch column's name, the output's
# columns in front of the model's.
@pytest.mark.parametrize("columns, column, shown", [
    (["sample", "age", "site"], "age", ["sample", "site"]),
    (["id", "age", "id"], "age", ["id_1", "id_2"]),
    (["g00", "age", "x"], "age", ["g00_1", "x_2"]),
    (["site", "age", "epoch"], "age", ["site_1", "epoch_2"]),
    (["id", " age\t", "e_h22"], "age", ["id_1", "e_h22_2"]),
    (["t\udcff", "age", "t\udcfe"], "age", ["t\udcff_1", "t\udcfe_2"]),
    ([10, 20, 30], 20, [10, 30]),
])
def test_sample_columns_are_named_as_kostrel_series_names_them(columns, column, shown):
    frame = pd.DataFrame([["x", 1500.0, "y"], ["z", 1600.0, "w"]], columns=columns, index=[5, 3])
    out = kostrel.samples(frame, column)
    assert list(out.columns) == shown + ["epoch"] + MODEL
    assert out.index.tolist() == [5, 3]
    assert out.iloc[:, 0].tolist() == ["x", "z"] and out.iloc[:, 1].tolist() == ["y", "w"]
    gh, egh = kostrel.load_table().evaluate([1500.0, 1600.0])
    assert (bits(out[MODEL].to_numpy()) == bits(np.hstack([gh, egh]))).all()
    assert out.attrs == {"table": "SCH_coeff_J-41.inp", "demonstration": True, "samples": True}


@pytest.mark.parametrize("columns, column, message", [
    (["id", "age", "age"], "age", "frame's column 'age' appears twice"),
    (["age ", "id", "age"], "age", "frame's column 'age' appears twice"),
    (["id", "Age"], "age", "frame has no column 'age'; its columns: 'id', 'Age'"),
])
def test_an_epoch_column_named_twice_or_missing_is_refused(columns, column, message):
    frame = pd.DataFrame([[1500.0] * len(columns)], columns=columns)
    with pytest.raises(ValueError) as info:
        kostrel.samples(frame, column)
    assert str(info.value) == message


def test_nan_ages_give_rows_of_nan_and_a_bad_age_its_row():
    frame = pd.DataFrame({"id": ["a", "b", "c"], "age": [1500.0, np.nan, 1700.0]})
    out = kostrel.samples(frame, "age", kostrel.load_table(BUNDLED_TABLE))
    assert out.iloc[1][["epoch"] + MODEL].isna().all() and out.iloc[1]["id"] == "b"
    assert not out.iloc[[0, 2]][MODEL].isna().any().any()
    frame.loc[2, "age"] = 1950.0
    with pytest.raises(kostrel.Error) as info:
        kostrel.samples(frame, "age")
    assert str(info.value) == "epoch 1950 at index 2 is outside 0..1900 AD"
    with pytest.raises(TypeError) as info:
        kostrel.samples(frame.to_numpy(), "age")
    assert str(info.value) == "frame must be a pandas.DataFrame, not ndarray"


def panels_with_data(fig):
    return [a for a in fig.axes if a.get_title(loc="left") and (a.lines or a.collections)]


def test_plot_draws_nine_panels_with_data():
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")  # no display
    import matplotlib.figure
    fig = kostrel.plot(kostrel.dataframe(np.arange(0.0, 1900.5, 0.5)))
    assert isinstance(fig, matplotlib.figure.Figure)
    panels = panels_with_data(fig)
    assert len(panels) == 9
    assert [a.get_title(loc="left") for a in panels] == [
        "$g_{0}^{0}$", "$g_{1}^{0}$", "$g_{1}^{1}$", "$h_{1}^{1}$", "$g_{2}^{0}$", "$g_{2}^{1}$",
        "$h_{2}^{1}$", "$g_{2}^{2}$", "$h_{2}^{2}$"]
    # a range: a line (thinned to 2000 points and the last) over its band
    x, y = panels[0].lines[0].get_data()
    assert len(x) == 1901 and x[0] == 0.0 and x[-1] == 1900.0
    texts = [t.get_text() for t in fig.texts]
    assert "demonstration table SCH_coeff_J-41.inp \u00b7 3801 epochs, 0\u20131900 AD" in texts
    assert fig._suptitle.get_text() == "KOSTREL.J-41 Gauss coefficients and their 95% bands"


def test_plot_of_samples_draws_markers_into_given_axes():
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    from matplotlib.figure import Figure
    mine = Figure()
    axes = mine.subplots(3, 3)
    frame = pd.DataFrame({"id": ["a", "b", "c"], "age": [1700.0, np.nan, 1500.0]})
    out = kostrel.samples(frame, "age", kostrel.parse_table(generated_table_text(3), "mine.inp"))
    assert kostrel.plot(out, ax=axes) is mine
    panels = panels_with_data(mine)
    assert len(panels) == 9
    x, y = panels[4].lines[0].get_data()
    assert list(x) == [1500.0, 1700.0]
    assert list(y) == [out["g20"][2], out["g20"][0]]
    texts = [t.get_text() for t in mine.texts]
    assert "table mine.inp \u00b7 3 epochs, 1500\u20131700 AD" in texts
    # a frame without the attrs (a CSV read by pandas) names no table
    again = kostrel.plot(pd.DataFrame(out[["epoch"] + MODEL].to_dict("list")))
    assert "3 epochs, 1500\u20131700 AD" in [t.get_text() for t in again.texts]
    with pytest.raises(ValueError) as info:
        kostrel.plot(out, ax=axes[0])
    assert str(info.value) == "ax must hold nine Axes, not 3"
    with pytest.raises(ValueError) as info:
        kostrel.plot(out[["epoch", "g00"]])
    assert str(info.value).startswith("frame lacks the columns g10, g11, h11, ")


# Run with pandas and matplotlib hidden from the import system: kostrel imports and
# evaluates, and each of the functions that need them names the package to install.
WITHOUT = textwrap.dedent("""
    import sys

    class Hidden:
        def find_spec(self, name, path=None, target=None):
            if name.split(".")[0] in ("pandas", "matplotlib"):
                raise ImportError(f"No module named {name!r}", name=name)
            return None

    sys.meta_path.insert(0, Hidden())
    import kostrel
    assert "pandas" not in sys.modules and "matplotlib" not in sys.modules
    gh, egh = kostrel.load_table().evaluate([1500.0])
    for call in (lambda: kostrel.dataframe([1500.0]), lambda: kostrel.samples(None, "age"),
                 lambda: kostrel.plot(None)):
        try:
            call()
        except ImportError as e:
            print(e)
""")


def test_the_module_without_pandas_and_matplotlib():
    out = subprocess.run([sys.executable, "-c", WITHOUT], capture_output=True, text=True, check=True).stdout
    python = sys.executable
    assert out.splitlines() == [
        f"kostrel.dataframe needs pandas, which {python} cannot import (No module named 'pandas'); "
        "install it (Debian: python3-pandas)",
        f"kostrel.samples needs pandas, which {python} cannot import (No module named 'pandas'); "
        "install it (Debian: python3-pandas)",
        f"kostrel.plot needs matplotlib, which {python} cannot import (No module named 'matplotlib'); "
        "install it (Debian: python3-matplotlib)",
    ]


def test_importing_kostrel_imports_neither():
    code = "import sys, kostrel; print(sorted(m for m in ('pandas', 'matplotlib') if m in sys.modules))"
    assert subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          check=True).stdout == "[]\n"
