#!/usr/bin/env python3
"""The project's metadata has one home, metadata.json; what must stay in the
tree (pyproject.toml, CITATION.cff, the man pages' headers) and what the build
makes from it (the R and Octave packages' DESCRIPTION) agree with it.

  agree_test.py SOURCE_DIR [R_TARBALL|-] [OCTAVE_TARBALL|-]
"""

import json
import pathlib
import re
import sys
import tarfile
import tomllib
import unittest

SOURCE_DIR = pathlib.Path(sys.argv[1])
R_TARBALL, OCTAVE_TARBALL = (sys.argv[2:4] + ["-", "-"])[:2]
del sys.argv[1:4]
META = json.loads((SOURCE_DIR / "metadata.json").read_text(encoding="utf-8"))


def description_fields(text):
    """The fields of a Debian-style DESCRIPTION (R's, Octave's), continuation lines joined."""
    fields = {}
    key = None
    for line in text.split("\n"):
        if line[:1] in (" ", "\t") and key:
            fields[key] += "\n" + line
        elif ":" in line:
            key, value = line.split(":", 1)
            fields[key] = value.strip()
    return fields


def member(tarball, suffix):
    with tarfile.open(tarball) as t:
        names = [n for n in t.getnames() if n.endswith(suffix) and n.count("/") == 1]
        assert len(names) == 1, names
        return t.extractfile(names[0]).read().decode("utf-8")


class Agreement(unittest.TestCase):
    def test_the_file_holds_every_field(self):
        self.assertEqual(sorted(META), sorted(["name", "version", "date", "licence", "description", "homepage",
                                               "maintainer", "email"]))
        self.assertEqual(META["name"], "kostrel")
        self.assertRegex(META["version"], r"^[0-9]+\.[0-9]+\.[0-9]+$")
        self.assertRegex(META["date"], r"^[0-9]{4}-[0-9]{2}-[0-9]{2}$")

    def test_pyproject(self):
        project = tomllib.loads((SOURCE_DIR / "pyproject.toml").read_text(encoding="utf-8"))["project"]
        self.assertEqual(project["name"], META["name"])
        self.assertEqual(project["dynamic"], ["version"])
        self.assertEqual(project["description"], META["description"])
        self.assertEqual(project["license"], {"text": META["licence"]})
        self.assertEqual(project["maintainers"], [{"name": META["maintainer"], "email": META["email"]}])
        self.assertEqual(project["urls"], {"Homepage": META["homepage"]})

    def test_citation(self):
        text = (SOURCE_DIR / "CITATION.cff").read_text(encoding="utf-8")
        top = dict(re.findall(r'^([a-z-]+): "?([^"\n]*)"?$', text, re.M))
        self.assertEqual(top["version"], META["version"])
        self.assertEqual(top["date-released"], META["date"])
        self.assertEqual(top["license"], META["licence"])
        self.assertEqual(top["url"], META["homepage"])

    def test_man_pages(self):
        for page, title in (("kostrel.1", "KOSTREL"), ("kostrel-series.1", "KOSTREL\\-SERIES")):
            first = [line for line in (SOURCE_DIR / "man" / page).read_text(encoding="utf-8").split("\n")
                     if line.startswith(".TH ")]
            self.assertEqual(first, [f'.TH {title} 1 {META["date"]} "kostrel {META["version"]}" "User Commands"'])

    @unittest.skipIf(R_TARBALL == "-", "no R package in this build")
    def test_r_package(self):
        fields = description_fields(member(R_TARBALL, "/DESCRIPTION"))
        self.assertEqual(fields["Package"], META["name"])
        self.assertEqual(fields["Version"], META["version"])
        self.assertEqual(fields["License"], META["licence"] + " + file LICENSE")
        self.assertEqual(fields["URL"], META["homepage"])
        self.assertRegex(fields["Authors@R"],
                         r"^(c\()?person\(" + re.escape(f'"{META["maintainer"]}", role = c("aut", "cre"'))
        self.assertIn(f'email = "{META["email"]}"', fields["Authors@R"])

    @unittest.skipIf(OCTAVE_TARBALL == "-", "no Octave package in this build")
    def test_octave_package(self):
        fields = description_fields(member(OCTAVE_TARBALL, "/DESCRIPTION"))
        self.assertEqual(fields["Name"], META["name"])
        self.assertEqual(fields["Version"], META["version"])
        self.assertEqual(fields["Date"], META["date"])
        self.assertEqual(fields["Author"], META["maintainer"])
        self.assertEqual(fields["Maintainer"], f'{META["maintainer"]} <{META["email"]}>')
        self.assertEqual(fields["License"], META["licence"])
        self.assertEqual(fields["Url"], META["homepage"])


if __name__ == "__main__":
    unittest.main()
