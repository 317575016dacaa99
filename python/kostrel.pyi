"""The regional archaeomagnetic field model KOSTREL.J-41 for Europe, 0..1900 AD.

    import numpy as np, kostrel
    t = kostrel.load_table("SCH_coeff_J-41.inp")
    gh, egh = t.evaluate(1502.5)                     # two arrays of shape (9,)
    gh, egh = t.evaluate(np.arange(0, 1900.5, 0.5))  # two arrays of shape (3801, 9)
"""

import os
from typing import Any, Final

import numpy as np
import numpy.typing as npt

__version__: Final[str]
"""The project's version, '1.0.0'."""

COEFFICIENT_NAMES: Final[tuple[str, str, str, str, str, str, str, str, str]]
"""('g00', 'g10', 'g11', 'h11', 'g20', 'g21', 'h21', 'g22', 'h22'): the order of the last axis."""

FIRST_EPOCH: Final[float]
"""0.0: the first epoch of the model, years AD."""

LAST_EPOCH: Final[float]
"""1900.0: the last epoch of the model, years AD."""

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
        long call within a fraction of a second (KeyboardInterrupt)."""

    def __copy__(self) -> Table: ...
    def __deepcopy__(self, memo: Any) -> Table: ...
    def __reduce__(self) -> Any: ...
    def __reduce_ex__(self, protocol: int) -> Any: ...

def load_table(path: str | os.PathLike[str]) -> Table:
    """Reads a coefficient table file with the kostrel program's rules, up to the
    line of its 7620th number; a missing file raises Error with code "F6416" and
    nothing is created. Opening a FIFO without a writer waits for one."""

def report(table: Table, epoch: float) -> bytes:
    """The kostrel program's report file "coeff_kostrel.j-41.dat" for `epoch` on `table`: 22 lines,
    CR LF each, byte for byte as the program writes them; raises Error (E0001, M6203, M6104)."""

def parse_number(text: str) -> float:
    """One number read with the kostrel program's own syntax and conversion ("1502.5", "1.5d3", "5-1"),
    as it reads an epoch typed at its prompt; raises Error (F6103, F6102)."""

def parse_table(text: str | bytes, name: str = "<text>") -> Table:
    """Reads a coefficient table from its text (a str as its UTF-8 bytes); `name` stands for the source in
    messages ("<text>:12:31: invalid number 'abc'") and in Table.source."""
