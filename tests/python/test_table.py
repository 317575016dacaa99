"""The table object and the module's constants: read-only, picklable, described."""

import copy
import copyreg
import os
import pathlib
import pickle
import pydoc
import threading

import numpy as np
import pytest

import kostrel
from support import BUNDLED_TABLE, generated_table_text


def test_module_constants():
    assert kostrel.__version__ == "1.0.0"
    assert kostrel.COEFFICIENT_NAMES == ("g00", "g10", "g11", "h11", "g20", "g21", "h21", "g22", "h22")
    assert (kostrel.FIRST_EPOCH, kostrel.LAST_EPOCH) == (0.0, 1900.0)


def test_source_rows_and_repr(tmp_path):
    path = tmp_path / "my table.inp"
    path.write_text(generated_table_text(seed=5))
    loaded = kostrel.load_table(path)
    assert (loaded.source, loaded.rows) == (str(path), 381)
    assert repr(loaded) == f"<kostrel.Table from '{path}', 381 rows>"
    parsed = kostrel.parse_table(path.read_text())
    assert repr(parsed) == "<kostrel.Table from '<text>', 381 rows>"
    assert repr(kostrel.parse_table(path.read_text(), "it's")) == "<kostrel.Table from \"it's\", 381 rows>"
    assert not loaded.demonstration


def test_the_bundled_table_says_it_is_the_demonstration_table(bundled, tmp_path):
    # Its numbers are made up: repr says so, however the table is made.
    assert bundled.demonstration
    assert repr(bundled) == f"<kostrel.Table from '{BUNDLED_TABLE}', 381 rows, demonstration table>"
    text = pathlib.Path(BUNDLED_TABLE).read_text()
    parsed = kostrel.parse_table(text, "mine")
    assert parsed.demonstration
    assert repr(parsed) == "<kostrel.Table from 'mine', 381 rows, demonstration table>"
    assert repr(pickle.loads(pickle.dumps(parsed))) == repr(parsed)
    # One number changed in its last digit is another table.
    changed = kostrel.parse_table(text.replace("40127.08", "40127.09", 1), "mine")
    assert not changed.demonstration
    assert repr(changed) == "<kostrel.Table from 'mine', 381 rows>"


def test_values_are_the_numbers_as_read():
    # Row i holds 20 numbers that the text gives exactly: i, then j/4 for j = 1..19.
    text = "\n".join(" ".join([str(i)] + [str(j / 4) for j in range(1, 20)]) for i in range(1, 382))
    values = kostrel.parse_table(text).values
    expected = np.array([[i] + [j / 4 for j in range(1, 20)] for i in range(1, 382)], dtype=np.float64)
    assert values.shape == (381, 20) and values.dtype == np.float64
    np.testing.assert_array_equal(values, expected)


def test_null_values_repeats_and_slash():
    # "20*0.5" fills row 1; ",," leaves an entry 0; "/" leaves the rest 0.
    text = "20*0.5\n1.0,,3.0\n/\n"
    values = kostrel.parse_table(text).values
    assert values[0].tolist() == [0.5] * 20
    assert values[1, :3].tolist() == [1.0, 0.0, 3.0]
    assert not values[1, 3:].any() and not values[2:].any()


@pytest.mark.parametrize("change", [
    lambda t: setattr(t, "source", "other"),
    lambda t: setattr(t, "rows", 1),
    lambda t: setattr(t, "values", None),
    lambda t: setattr(t, "anything", 1),
])
def test_attributes_cannot_be_set(bundled, change):
    with pytest.raises(AttributeError):
        change(bundled)


def test_values_are_read_only(bundled):
    values = bundled.values
    with pytest.raises(ValueError, match="read-only"):
        values[0, 0] = 1.0
    with pytest.raises(ValueError):
        values.setflags(write=True)


@pytest.mark.parametrize("make", [lambda: kostrel.Table(), lambda: kostrel.Table.__new__(kostrel.Table)])
def test_no_public_constructor(make):
    # An object made by __new__ alone would hold no table: it is refused.
    with pytest.raises(TypeError, match="^kostrel.Table objects are made by kostrel.load_table "
                                        "and kostrel.parse_table$"):
        make()


@pytest.mark.parametrize("make", [
    lambda: kostrel.load_table(BUNDLED_TABLE),
    lambda: kostrel.parse_table(generated_table_text(seed=8), "generated"),
])
def test_pickle_gives_the_same_table(make):
    t = make()
    for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
        u = pickle.loads(pickle.dumps(t, protocol))
        assert (u.source, repr(u)) == (t.source, repr(t))
        assert u.values.view(np.uint64).tolist() == t.values.view(np.uint64).tolist()
        for mine, theirs in zip(u.evaluate([0.0, 1502.5, 1900.0]), t.evaluate([0.0, 1502.5, 1900.0])):
            assert mine.view(np.uint64).tolist() == theirs.view(np.uint64).tolist()


def test_pickled_table_does_not_read_its_file_again(tmp_path):
    path = tmp_path / "SCH_coeff_J-41.inp"
    path.write_text(generated_table_text(seed=9))
    t = kostrel.load_table(path)
    data = pickle.dumps(t)
    path.unlink()
    assert pickle.loads(data).values.tolist() == t.values.tolist()


def test_copies_are_the_table_itself(bundled):
    assert copy.copy(bundled) is bundled and copy.deepcopy(bundled) is bundled


def same_table(u, t):
    return (type(u) is kostrel.Table and (u.source, repr(u)) == (t.source, repr(t))
            and u.values.view(np.uint64).tolist() == t.values.view(np.uint64).tolist())


def rebuilt(reduction):
    function, arguments = reduction[:2]
    return function(*arguments)


# Every way of pickling or copying a table gives the table, or raises a
# Python exception: none ends the interpreter. The ways that fall back on
# copyreg._reduce_ex (object.__reduce__ itself, as pickle uses for
# protocols 0 and 1 of classes without their own reduction) raise TypeError.
@pytest.mark.parametrize("way", [
    *[pytest.param(lambda t, p=p: pickle.loads(pickle.dumps(t, p)), id=f"pickle-{p}") for p in range(6)],
    pytest.param(copy.copy, id="copy"),
    pytest.param(copy.deepcopy, id="deepcopy"),
    pytest.param(lambda t: rebuilt(t.__reduce__()), id="__reduce__"),
    *[pytest.param(lambda t, p=p: rebuilt(t.__reduce_ex__(p)), id=f"__reduce_ex__-{p}") for p in range(6)],
    *[pytest.param(lambda t, p=p: rebuilt(object.__reduce_ex__(t, p)), id=f"object.__reduce_ex__-{p}")
      for p in range(6)],
])
def test_every_way_of_pickling_or_copying_gives_the_table(bundled, way):
    assert same_table(way(bundled), bundled)


@pytest.mark.parametrize("way", [
    pytest.param(lambda t: copyreg._reduce_ex(t, 0), id="copyreg._reduce_ex-0"),
    pytest.param(lambda t: copyreg._reduce_ex(t, 1), id="copyreg._reduce_ex-1"),
    pytest.param(lambda t: object.__reduce__(t), id="object.__reduce__"),
    pytest.param(lambda t: copyreg._reconstructor(kostrel.Table, object, None), id="copyreg._reconstructor"),
    pytest.param(lambda t: copyreg.__newobj__(kostrel.Table), id="copyreg.__newobj__"),
    pytest.param(lambda t: t.__reduce_ex__(2 ** 100), id="__reduce_ex__-huge"),
])
def test_the_other_ways_raise_type_error(bundled, way):
    with pytest.raises(TypeError):
        way(bundled)


NOT_UTF8 = os.fsdecode(b"tab\xff.inp")


def test_a_name_that_is_not_utf8_round_trips_as_the_file_system_gives_it(tmp_path):
    # b"tab\xff.inp" is "tab\udcff.inp" to Python (a surrogate escape).
    assert NOT_UTF8 == "tab\udcff.inp"
    path = os.path.join(os.fsencode(tmp_path), b"tab\xff.inp")
    with open(path, "wb") as f:
        f.write(pathlib.Path(BUNDLED_TABLE).read_bytes())
    name = os.fsdecode(path)
    for t in [kostrel.load_table(name), kostrel.load_table(pathlib.Path(name)),
              kostrel.load_table(path)]:
        assert t.source == name and os.fsencode(t.source) == path
        assert repr(t) == f"<kostrel.Table from {name!r}, 381 rows, demonstration table>"
        for protocol in range(pickle.HIGHEST_PROTOCOL + 1):
            assert same_table(pickle.loads(pickle.dumps(t, protocol)), t)
    parsed = kostrel.parse_table("7620*0.5", NOT_UTF8)
    assert parsed.source == NOT_UTF8
    assert repr(parsed) == "<kostrel.Table from 'tab\\udcff.inp', 381 rows>"
    assert same_table(pickle.loads(pickle.dumps(parsed, 0)), parsed)


def test_a_missing_file_whose_name_is_not_utf8_is_f6416(tmp_path):
    name = os.path.join(str(tmp_path), NOT_UTF8)
    with pytest.raises(kostrel.Error) as raised:
        kostrel.load_table(name)
    assert raised.value.code == "F6416"
    # Messages show a name as they show any text from outside: the byte
    # that is not UTF-8 as \xff.
    assert str(raised.value) == os.path.join(str(tmp_path), "tab\\xff.inp") + ": file not found"
    with pytest.raises(kostrel.Error, match=r"^tab\\xff\.inp:1:1: invalid number 'x'$"):
        kostrel.parse_table("x", NOT_UTF8)


def test_help_shows_the_signatures():
    text = pydoc.render_doc(kostrel, renderer=pydoc.plaintext)
    for signature in ["load_table(path: str | bytes | os.PathLike | None = None) -> Table",
                      "dataframe(epochs, table=None)", "samples(frame, column, table=None)",
                      "plot(frame, ax=None, *, title=None)",
                      "parse_number(text: str | bytes) -> float",
                      "parse_table(text: str | bytes, name: str = '<text>') -> Table",
                      "evaluate(self, epochs: ArrayLike, *, threads: int | None = None) -> tuple[numpy.ndarray, numpy.ndarray]",
                      "class Error(builtins.ValueError)"]:
        assert signature in text


def test_a_table_from_a_fifo_loads_once_and_pickles(tmp_path):
    # The file is read once: a second read of a FIFO would wait for a writer.
    # Its pickle holds the numbers, so it needs no text of the file.
    fifo = tmp_path / "table.fifo"
    os.mkfifo(fifo)
    writer = threading.Thread(target=lambda: fifo.write_bytes(pathlib.Path(BUNDLED_TABLE).read_bytes()))
    writer.start()
    t = kostrel.load_table(fifo)
    writer.join()
    assert (t.values == kostrel.load_table(BUNDLED_TABLE).values).all()
    u = pickle.loads(pickle.dumps(t))
    assert u.source == t.source
    assert u.values.view(np.uint64).tolist() == t.values.view(np.uint64).tolist()


def test_a_pickle_holds_the_numbers_little_endian():
    t = kostrel.parse_table("7620*0.5", "halves")
    function, (source, numbers) = t.__reduce_ex__(4)
    assert source == "halves"
    assert numbers == b"\x00\x00\x00\x00\x00\x00\xe0\x3f" * 7620
    with pytest.raises(kostrel.Error, match="^x: a table is 60960 bytes, not 8$"):
        function("x", b"\x00" * 8)
    with pytest.raises(kostrel.Error, match=r"^x: row 1, column 1 is not finite \(nan\)$"):
        function("x", b"\x00\x00\x00\x00\x00\x00\xf8\x7f" * 7620)


# A table saved with a byte order mark (UTF-8, UTF-16 of either order) is
# the same table, bit for bit, from a file and from its text.
@pytest.mark.parametrize("encode", [
    lambda text: b"\xef\xbb\xbf" + text.encode("ascii"),
    lambda text: text.encode("utf-16"),  # with the machine's mark
    lambda text: b"\xfe\xff" + text.encode("utf-16-be"),
])
def test_a_byte_order_mark_gives_the_same_table(encode, tmp_path):
    text = generated_table_text(3)
    plain = kostrel.parse_table(text)
    marked = tmp_path / "marked.inp"
    marked.write_bytes(encode(text))
    assert kostrel.load_table(marked).values.tobytes() == plain.values.tobytes()
    assert kostrel.parse_table(encode(text)).values.tobytes() == plain.values.tobytes()


WAIT_FOR_A_WRITER = """
import sys, kostrel
try:
    kostrel.load_table(sys.argv[1])
except KeyboardInterrupt:
    print("KeyboardInterrupt")
"""


def open_files(pid):
    """The files that process `pid` holds open now."""
    names = set()
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            names.add(os.readlink(f"/proc/{pid}/fd/{fd}"))
        except FileNotFoundError:  # closed meanwhile
            pass
    return names


def test_ctrl_c_stops_a_read_that_waits_for_a_fifos_writer(tmp_path):
    import errno
    import signal
    import subprocess
    import sys
    import time
    fifo = tmp_path / "table.fifo"
    os.mkfifo(fifo)
    child = subprocess.Popen([sys.executable, "-c", WAIT_FOR_A_WRITER, fifo], stdout=subprocess.PIPE, text=True)
    try:
        # The child is in the read once it holds the FIFO open.
        deadline = time.monotonic() + 60
        while str(fifo) not in open_files(child.pid):
            assert child.poll() is None and time.monotonic() < deadline
            time.sleep(0.01)
        child.send_signal(signal.SIGINT)
        out, _ = child.communicate(timeout=60)
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    assert (out, child.returncode) == ("KeyboardInterrupt\n", 0)
    # the read is over and the file closed: a writer finds no reader
    with pytest.raises(OSError) as info:
        os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
    assert info.value.errno == errno.ENXIO
