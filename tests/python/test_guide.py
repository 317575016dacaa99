"""The Python guide (docs/python.md) as it stands: its session, run as a doctest in
the source folder, gives what it shows, and the names it uses exist in kostrel.pyi with
the types the module takes."""

import ast
import doctest
import os
import pathlib

import pytest

import kostrel
from support import BUNDLED_TABLE, SOURCE_DIR

GUIDE = SOURCE_DIR / "docs" / "python.md"


def test_the_guides_session_gives_what_it_shows(monkeypatch):
    text = GUIDE.read_text(encoding="utf-8")
    session = [block for block in text.split("```") if ">>> " in block]
    assert len(session) == 1
    monkeypatch.chdir(SOURCE_DIR)
    monkeypatch.setenv("MPLBACKEND", "Agg")  # the session's figure, without a display
    test = doctest.DocTestParser().get_doctest(session[0], {}, "docs/python.md", str(GUIDE), 0)
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS)
    runner.run(test)
    assert runner.summarize(verbose=False).failed == 0


def stub_parameters():
    """Each function of kostrel.pyi: its parameters' annotations as written."""
    tree = ast.parse((SOURCE_DIR / "python" / "kostrel.pyi").read_text(encoding="utf-8"))
    return {f.name: {a.arg: ast.unparse(a.annotation) for a in f.args.args if a.annotation is not None}
            for f in tree.body if isinstance(f, ast.FunctionDef)}


class BytesPath:
    def __fspath__(self):
        return os.fsencode(BUNDLED_TABLE)


# What the module takes, each kind of argument with the annotation that names it.
@pytest.mark.parametrize("function, parameter, annotation, call", [
    ("load_table", "path", "str | bytes | os.PathLike[str] | os.PathLike[bytes] | None",
     [lambda: kostrel.load_table(str(BUNDLED_TABLE)), lambda: kostrel.load_table(os.fsencode(BUNDLED_TABLE)),
      lambda: kostrel.load_table(pathlib.Path(BUNDLED_TABLE)), lambda: kostrel.load_table(BytesPath()),
      lambda: kostrel.load_table(None), lambda: kostrel.load_table()]),
    ("parse_number", "text", "str | bytes",
     [lambda: kostrel.parse_number("1502.5"), lambda: kostrel.parse_number(b"1502.5")]),
    ("parse_table", "text", "str | bytes",
     [lambda: kostrel.parse_table("7620*0.5"), lambda: kostrel.parse_table(b"7620*0.5")]),
])
def test_the_stubs_name_every_kind_of_argument_the_module_takes(function, parameter, annotation, call):
    assert stub_parameters()[function][parameter] == annotation
    for c in call:
        c()
