# The module's functions over pandas and matplotlib: kostrel.dataframe,
# kostrel.samples and kostrel.plot. This source is built into the module and
# run in its namespace when it is imported; pandas and matplotlib are
# imported only when these functions are called, so that `import kostrel`
# needs NumPy alone. The values are Table.evaluate's, unchanged; the sample
# table's rules (its epoch column, the names of its other columns) are the
# series library's, through _sample_columns.

MODEL_COLUMNS = tuple(COEFFICIENT_NAMES) + tuple("e_" + name for name in COEFFICIENT_NAMES)


def _optional(package, debian, function):
    """The package `package`, imported now, or an ImportError naming it."""
    import importlib
    import sys
    try:
        return importlib.import_module(package)
    except ImportError as e:
        raise ImportError(f"kostrel.{function} needs {package.split('.')[0]}, which {sys.executable} cannot "
                          f"import ({e}); install it (Debian: {debian})", name=package) from e


def _table_or_bundled(table):
    if table is None:
        return load_table()
    if not isinstance(table, Table):
        raise TypeError(f"table must be a kostrel.Table (from kostrel.load_table) or None, "
                        f"not {type(table).__name__}")
    return table


def _frame(pd, epochs, index, table, samples, columns=None):
    """The model's 19 columns (epoch, g00 ... h22, e_g00 ... e_h22) at the epochs
    (one dimension): missing epochs (None, NaN, pandas.NA) give rows of NaN."""
    import numpy as np
    given = epochs
    if isinstance(given, (pd.Series, pd.Index)):
        given = given.array
    mask = None
    if isinstance(given, np.ma.MaskedArray):
        mask = np.ma.getmaskarray(given)
        given = np.ma.getdata(given)
    given = np.asarray(given)
    if given.ndim == 0:
        given = given.reshape(1)
    if given.ndim != 1:
        raise ValueError(f"epochs must be one number or a sequence of numbers, not an array of shape {given.shape}")
    missing = pd.isna(given) if given.dtype.kind in "fO" else np.zeros(given.shape, dtype=bool)
    if mask is not None:
        missing = missing | mask
    gh, egh = table.evaluate(np.ma.masked_array(given, mask=missing))
    data = {} if columns is None else dict(columns)
    data["epoch"] = _epoch_values(np.ma.masked_array(given, mask=missing))
    for k, name in enumerate(COEFFICIENT_NAMES):
        data[name] = np.ma.getdata(gh)[:, k]
    for k, name in enumerate(COEFFICIENT_NAMES):
        data["e_" + name] = np.ma.getdata(egh)[:, k]
    frame = pd.DataFrame(data, index=index, copy=False)
    frame.attrs["table"] = table.source
    frame.attrs["demonstration"] = table.demonstration
    frame.attrs["samples"] = samples
    return frame


def dataframe(epochs, table=None):
    """dataframe(epochs, table=None) -> pandas.DataFrame

    The model at each epoch (years AD, 0..1900), one row per epoch in the
    order given, with the columns of kostrel-series' CSV: epoch, g00 ... h22
    (nT) and their 95% errors e_g00 ... e_h22 (nT), the values bit for bit
    those of table.evaluate. `epochs`: a number or a sequence of numbers
    (one dimension; a pandas Series keeps its index). None, NaN and
    pandas.NA give rows of NaN; an epoch outside 0..1900 AD raises
    kostrel.Error naming it and its index, as Table.evaluate does. `table`:
    a kostrel.Table, or None for the bundled made-up table. attrs holds
    "table" (the table's source), "demonstration" (True for the bundled
    made-up table) and "samples" (False). Needs pandas (Debian:
    python3-pandas)."""
    pd = _optional("pandas", "python3-pandas", "dataframe")
    table = _table_or_bundled(table)
    index = epochs.index if isinstance(epochs, pd.Series) else None
    return _frame(pd, epochs, index, table, samples=False)


def samples(frame, column, table=None):
    """samples(frame, column, table=None) -> pandas.DataFrame

    A table of samples with the model beside each: the columns of `frame`
    but its epoch column `column` (years AD), then epoch, g00 ... h22 and
    e_g00 ... e_h22, as kostrel-series writes a sample table; the index of
    `frame` is kept. The epoch column is found and the other columns named
    by kostrel-series' rules: a column whose name, blanks around it
    trimmed, is `column`'s; one named twice is refused (ValueError); where
    a name repeats or is one of the model's, every other column is named
    with its place after it ("id, age, id" by "age" gives "id_1, id_2").
    Column names are taken as str() gives them. NaN, None and pandas.NA
    ages give rows of NaN; an age outside 0..1900 AD raises kostrel.Error
    naming it and its index (the row's place, from 0). attrs as for
    dataframe, with "samples" True. Needs pandas (Debian: python3-pandas)."""
    pd = _optional("pandas", "python3-pandas", "samples")
    if not isinstance(frame, pd.DataFrame):
        raise TypeError(f"frame must be a pandas.DataFrame, not {type(frame).__name__}")
    table = _table_or_bundled(table)
    labels = list(frame.columns)
    names = [str(label).encode("utf-8", "surrogatepass") for label in labels]
    place, twice, numbered, others = _sample_columns(names, str(column).encode("utf-8", "surrogatepass"))
    if twice:
        raise ValueError(f"frame's column {str(column)!r} appears twice")
    if place is None:
        shown = ", ".join(repr(str(label)) for label in labels)
        raise ValueError(f"frame has no column {str(column)!r}; its columns: {shown}")
    kept = [k for k in range(len(labels)) if k != place]
    if numbered:
        others = [name.decode("utf-8", "surrogatepass") for name in others]
    else:
        others = [labels[k] for k in kept]
    columns = [(name, frame.iloc[:, k].to_numpy(copy=False)) for name, k in zip(others, kept)]
    return _frame(pd, frame.iloc[:, place].to_numpy(copy=False), frame.index, table, samples=True,
                  columns=columns)


# kostrel-series' figure: its colours, its title, at most this many epochs.
_LINE = "#1f4e96"
_BAND = (0x8f / 255, 0xb3 / 255, 0xe6 / 255, 0.55)
_GRID = "#e3e3e3"
_MAX_POINTS = 2000


def _shortest(x):
    text = repr(float(x))
    return text[:-2] if text.endswith(".0") else text


def plot(frame, ax=None, *, title=None):
    """plot(frame, ax=None, *, title=None) -> matplotlib.figure.Figure

    The nine coefficients of a frame of dataframe or samples (or any frame
    with its columns epoch, g00 ... h22, e_g00 ... e_h22) in a 3 x 3 grid,
    as kostrel-series --plot lays them out: a range as a line with its 95%
    band, samples (attrs["samples"], or fewer than two distinct epochs) as
    markers with 95% error bars, in time order; a title, a subtitle naming
    the table ("demonstration table SCH_coeff_J-41.inp" for the bundled
    made-up one) and the epochs, a legend. Rows of NaN are left out; a
    series of more than 2000 epochs is thinned to every k-th and the last.
    `ax`: an array of nine matplotlib Axes (any shape, taken in C order) to
    draw into; the figure's title is then set only where it has none.
    None: a new figure of 10 x 7.46 inches (pyplot's, so that show() shows
    it). `title`: the figure's title in place of the default one ("KOSTREL.J-41
    Gauss coefficients and their 95% bands", "... 95% error bars"), as
    kostrel-series --title gives it. Needs matplotlib (Debian:
    python3-matplotlib)."""
    import numpy as np
    _optional("matplotlib", "python3-matplotlib", "plot")
    lacking = [c for c in ("epoch",) + MODEL_COLUMNS if c not in getattr(frame, "columns", ())]
    if lacking:
        raise ValueError(f"frame lacks the columns {', '.join(lacking)}")
    if ax is None:
        pyplot = _optional("matplotlib.pyplot", "python3-matplotlib", "plot")
        fig = pyplot.figure(figsize=(10, 7.46))
        axes = fig.subplots(3, 3).ravel()
        fig.subplots_adjust(left=0.085, right=0.985, bottom=0.085, top=0.86, wspace=0.32, hspace=0.38)
        own = True
    else:
        axes = np.asarray(ax, dtype=object).ravel()
        if axes.size != 9:
            raise ValueError(f"ax must hold nine Axes, not {axes.size}")
        fig = axes[0].figure
        own = getattr(fig, "_suptitle", None) is None

    count = len(frame)
    epochs = np.asarray(frame["epoch"], dtype=np.float64)
    order = np.argsort(epochs[~np.isnan(epochs)], kind="stable")
    rows = np.flatnonzero(~np.isnan(epochs))[order]
    if rows.size > _MAX_POINTS:
        step = -(-rows.size // _MAX_POINTS)
        rows = rows[np.unique(np.append(np.arange(0, rows.size, step), rows.size - 1))]
    t = epochs[rows]
    markers = bool(frame.attrs.get("samples", False)) or np.unique(t).size < 2

    for a, name in zip(axes, COEFFICIENT_NAMES):
        v = np.asarray(frame[name], dtype=np.float64)[rows]
        r = np.asarray(frame["e_" + name], dtype=np.float64)[rows]
        a.grid(True, color=_GRID, linewidth=0.8)
        a.set_axisbelow(True)
        if t.size:
            if markers:
                a.errorbar(t, v, yerr=r, fmt="o", color=_LINE, markersize=4, elinewidth=1.2, capsize=2.5)
            else:
                a.fill_between(t, v - r, v + r, color=_BAND, linewidth=0)
                a.plot(t, v, color=_LINE, linewidth=1.6)
        if t.size and not markers:
            a.set_xlim(t[0], t[-1])
        a.set_title(f"${name[0]}_{{{name[1]}}}^{{{name[2]}}}$", loc="left", fontsize=15)
        a.tick_params(labelsize=9)

    if own:
        # A frame from elsewhere (a CSV of kostrel-series read by pandas) names no table.
        source = frame.attrs.get("table")
        what = "demonstration table " if frame.attrs.get("demonstration", False) else "table "
        named = "" if source is None else f"{what}{source} \u00b7 "
        if t.size == 0:
            summary = "no epochs"
        else:
            summary = f"{count} {'epoch' if count == 1 else 'epochs'}, {_shortest(t[0])}"
            if t[-1] != t[0]:
                summary += "\u2013" + _shortest(t[-1])
            summary += " AD"
        if title is None:
            title = ("KOSTREL.J-41 Gauss coefficients and their 95% error bars" if markers
                     else "KOSTREL.J-41 Gauss coefficients and their 95% bands")
        fig.suptitle(title, x=0.015, y=0.965, ha="left", va="baseline", fontsize=14, fontweight="bold")
        fig.text(0.015, 0.925, named + summary, fontsize=11, va="baseline")
        fig.supxlabel("epoch (years AD)", fontsize=12, y=0.01)
        fig.supylabel("coefficient (nT)", fontsize=12, x=0.01)
        from matplotlib.lines import Line2D
        from matplotlib.patches import Patch
        if markers:
            handles = [Line2D([], [], color=_LINE, marker="o", markersize=4, label="value, 95% error bar")]
        else:
            handles = [Line2D([], [], color=_LINE, linewidth=1.6, label="value"),
                       Patch(color=_BAND, linewidth=0, label="95% band")]
        fig.legend(handles=handles, loc="upper right", ncol=len(handles), frameon=False, fontsize=11,
                   bbox_to_anchor=(0.99, 0.985))
    return fig
