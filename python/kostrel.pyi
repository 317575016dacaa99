"""The regional archaeomagnetic field model KOSTREL.J-41 for Europe, 0..1900 AD.

    import numpy as np, kostrel
    t = kostrel.load_table("SCH_coeff_J-41.inp")
    gh, egh = t.evaluate(1502.5)                     # two arrays of shape (9,)
    gh, egh = t.evaluate(np.arange(0, 1900.5, 0.5))  # two arrays of shape (3801, 9)
"""

import os
from typing import TYPE_CHECKING, Any, Final

import numpy as np
import numpy.typing as npt

if TYPE_CHECKING:  # pandas and matplotlib are needed only by the functions that use them
    import matplotlib.axes
    import matplotlib.figure
    import pandas

__version__: Final[str]
"""The project's version, '1.0.0'."""

COEFFICIENT_NAMES: Final[tuple[str, str, str, str, str, str, str, str, str]]
"""('g00', 'g10', 'g11', 'h11', 'g20', 'g21', 'h21', 'g22', 'h22'): the order of the last axis."""

FIRST_EPOCH: Final[float]
"""0.0: the first epoch of the model, years AD."""

LAST_EPOCH: Final[float]
"""1900.0: the last epoch of the model, years AD."""

MODEL_COLUMNS: Final[tuple[str, ...]]
"""The model's 18 columns of dataframe and samples, as in kostrel-series' CSV:
('g00', ..., 'h22', 'e_g00', ..., 'e_h22')."""

class Error(ValueError):
    """A table that cannot be read or an epoch outside the model.

    `code` is the condition's number as the kostrel program reports it
    ("F6103", "F6501", "F6416", "M6104", ...), or "E0001" for an epoch
    outside 0..1900 AD or not a number; str(error) is the library's message.
    """

    code: str | None

class Table:
    """The model's coefficient table: 381 rows of 20 numbers, row i (from 1) at
    5*(i-1) AD. Made by load_table or parse_table; immutable; picklable."""

    @property
    def source(self) -> str:
        """The file name given to load_table, or the name given to parse_table, as
        os.fsdecode gives it (a name that is not UTF-8 holds surrogate escapes)."""

    @property
    def demonstration(self) -> bool:
        """True when the numbers are, bit for bit, those of the bundled table
        SCH_coeff_J-41.inp: made-up numbers for trying the software, not the
        model. repr then ends with "demonstration table"."""

    @property
    def rows(self) -> int:
        """The number of rows: 381."""

    @property
    def values(self) -> npt.NDArray[np.float64]:
        """All 7620 numbers as read, a read-only float64 array of shape (381, 20)."""

    def evaluate(
        self, epochs: float | npt.ArrayLike, *, threads: int | None = None
    ) -> tuple[npt.NDArray[np.float64], npt.NDArray[np.float64]]:
        """The model at `epochs` (years AD, 0..1900), a number or an array-like of
        any shape: (gh, egh), float64 arrays of the epochs' shape plus a last axis
        of 9 (nT). An epoch outside 0..1900 or NaN raises Error (code "E0001");
        for an array the message gives the index k of the first bad epoch in C
        order, numpy.asarray(epochs).flat[k]. Booleans, complex numbers, text and
        objects raise TypeError. An array is evaluated in C++ without the GIL, in
        chunks of at least 8192 epochs on up to `threads` threads (None: one per
        processor this process may use); the results do not depend on it. threads
        must be an integer (TypeError) of at least 1 (ValueError). Ctrl+C stops a
        long call within a fraction of a second (KeyboardInterrupt). A masked
        array's masked epochs are not evaluated: the results are masked arrays
        whose rows for them are masked."""

    def __copy__(self) -> Table: ...
    def __deepcopy__(self, memo: Any) -> Table: ...
    def __reduce__(self) -> Any: ...
    def __reduce_ex__(self, protocol: int) -> Any: ...

def load_table(path: str | bytes | os.PathLike[str] | os.PathLike[bytes] | None = None) -> Table:
    """Reads a coefficient table file with the kostrel program's rules, up to the
    line of its 7620th number; a missing file raises Error with code "F6416" and
    nothing is created. Opening a FIFO without a writer waits for one (Ctrl+C
    stops the wait: KeyboardInterrupt). A name is taken as os.fsencode gives it:
    b"tab\xff.inp" and "tab\udcff.inp" are one file; one holding a NUL raises
    ValueError. None: the bundled made-up table SCH_coeff_J-41.inp, built into
    the module (its repr says "demonstration table")."""

def report(table: Table, epoch: float | np.number[Any] | npt.NDArray[Any]) -> bytes:
    """The kostrel program's report file "coeff_kostrel.j-41.dat" for `epoch` on `table`: 22 lines,
    CR LF each, byte for byte as the program writes them; raises Error (E0001, M6203, M6104).
    `epoch` is taken by Table.evaluate's rule and must be a single number (TypeError otherwise)."""

def dataframe(epochs: float | npt.ArrayLike, table: Table | None = None) -> pandas.DataFrame:
    """The model at each epoch, one row per epoch in the order given, with the columns of
    kostrel-series' CSV: epoch, g00 ... h22, e_g00 ... e_h22 (nT), bit for bit Table.evaluate's.
    None, NaN and pandas.NA give rows of NaN; an epoch outside 0..1900 AD raises Error naming it
    and its index. A pandas Series keeps its index. attrs: "table" (the table's source),
    "demonstration" (the bundled made-up table), "samples" (False). table None: the bundled
    table. Needs pandas (Debian: python3-pandas)."""

def samples(frame: pandas.DataFrame, column: Any, table: Table | None = None) -> pandas.DataFrame:
    """`frame`'s columns but its epoch column `column`, then epoch and the model's 18 columns, its
    index kept, as kostrel-series writes a sample table: the epoch column found and the others named
    by its rules (a column named twice raises ValueError; "id, age, id" by "age" gives "id_1, id_2").
    NaN ages give rows of NaN. attrs as for dataframe, "samples" True. Needs pandas."""

def plot(frame: pandas.DataFrame, ax: Any = None, *, title: str | None = None) -> matplotlib.figure.Figure:
    """The nine coefficients of a frame of dataframe or samples in a 3 x 3 grid, as kostrel-series
    --plot lays them out: a range as a line with its 95% band, samples as markers with 95% error bars,
    the table named in the subtitle ("demonstration table ..." for the bundled one). `ax`: an array of
    nine matplotlib Axes to draw into; None: a new pyplot figure. `title` in place of the default
    title, as kostrel-series --title. Needs matplotlib (Debian: python3-matplotlib)."""

def parse_number(text: str | bytes) -> float:
    """One number read with the kostrel program's own syntax and conversion ("1502.5", "1.5d3", "5-1"),
    those of its table and of the number in an epoch typed at its prompt. The whole text is the number:
    blanks, separators and repeat counts raise Error (" 1502.5 ", "2*1250": F6103), as does a text
    beyond the double range (F6102)."""

def parse_table(text: str | bytes, name: str = "<text>") -> Table:
    """Reads a coefficient table from its text (a str as its UTF-8 bytes); `name` stands for the source in
    messages ("<text>:12:31: invalid number 'abc'") and in Table.source."""
