#!/usr/bin/env python3
"""The page kostrel.html in headless Chromium, opened from file://.

Its report, CSV and JSON are compared byte for byte with what the Linux
programs (kostrel, kostrel-series of a release build) write for the same
table and inputs, run in scratch folders; a request to anything but the
page itself, data: and blob: URLs fails the test. Also: a bad table's
message, refused epochs and ranges, the figure's nine panels, labels and
the keyboard, and axe-core on four states (--axe axe.min.js). chromedriver and the browser
run in a process group of their own, killed at the end: the test fails if
any of it remains. The browser's picture of the page is left in the build
folder (kostrel-page.png), for docs/page.md and the README.

  page_test.py --page build/web/kostrel.html --linux-build build/release --source .
"""

import argparse
import base64
import csv
import html
import io
import struct
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.by import By

from chromium_browser import end_browser, start_browser
from page_answers import answer, resized, wait_for
from shared_cases import bits, csv_epochs, page_cases, words

ARGS = None

# The URLs a page from disk may load: itself, and the data: and blob: URLs
# it makes. Anything else is a network request.
LOCAL_SCHEMES = ("file:", "data:", "blob:")


class Programs:
    """The Linux programs, run in scratch folders."""

    def __init__(self, build, scratch):
        self.kostrel = os.path.abspath(os.path.join(build, "kostrel"))
        self.series = os.path.abspath(os.path.join(build, "kostrel-series", "kostrel-series"))
        for p in (self.kostrel, self.series):
            if not os.access(p, os.X_OK):
                raise RuntimeError(f"{p} is not built: build the release preset first")
        self.scratch = scratch
        self.runs = 0

    def folder(self, table_bytes, table_name="SCH_coeff_J-41.inp", files=None):
        self.runs += 1
        d = os.path.join(self.scratch, f"run{self.runs}")
        os.mkdir(d)
        with open(os.path.join(d, table_name), "wb") as f:
            f.write(table_bytes)
        for name, data in (files or {}).items():
            with open(os.path.join(d, name), "wb") as f:
                f.write(data)
        return d

    def report(self, table_bytes, answer):
        """The program's status, console output and report for one answer."""
        d = self.folder(table_bytes)
        r = subprocess.run([self.kostrel], cwd=d, input=(answer + "\n").encode(), capture_output=True, timeout=30)
        path = os.path.join(d, "coeff_kostrel.j-41.dat")
        with open(path, "rb") as f:
            return r.returncode, r.stdout, f.read()

    def series_output(self, table_bytes, table_name, args, files=None, plot=False):
        """kostrel-series' standard output, or its plot (an SVG file)."""
        d = self.folder(table_bytes, table_name, files)
        if plot:
            args = args + ["--plot", "figure.svg", "--format", "none"]
        r = subprocess.run([self.series, "--table", table_name] + args, cwd=d, capture_output=True, timeout=60)
        if r.returncode != 0:
            raise AssertionError(f"kostrel-series {args}: {r.stderr.decode(errors='replace')}")
        if plot:
            with open(os.path.join(d, "figure.svg"), "rb") as f:
                return f.read()
        return r.stdout


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="kostrel-web-")
        cls.programs = Programs(ARGS.linux_build, cls.scratch)
        with open(os.path.join(ARGS.source, "SCH_coeff_J-41.inp"), "rb") as f:
            cls.bundled = f.read()
        mixed = os.path.join(cls.scratch, "mixed.inp")
        subprocess.run([sys.executable, os.path.join(ARGS.source, "tools", "gen_mixed_table.py"), mixed], check=True)
        with open(mixed, "rb") as f:
            cls.mixed = f.read()
        cls.driver = start_browser()
        cls.url = "file://" + os.path.abspath(ARGS.page)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)
        left = end_browser(cls.driver)
        if left:
            raise AssertionError(f"the browser's process group outlived the test: {left}")

    def setUp(self):
        # A page loaded anew: its Evaluate button starts disabled.
        self.driver.get(self.url)
        self.wait_for(lambda: self.driver.find_element(By.ID, "evaluate").is_enabled(), "the page to be ready")

    def tearDown(self):
        requests = []
        for entry in self.driver.get_log("performance"):
            if '"Network.requestWillBeSent"' in entry["message"] or '"Network.webSocketCreated"' in entry["message"]:
                params = json.loads(entry["message"])["message"]["params"]
                url = params.get("request", params).get("url", "")
                if not url.startswith(LOCAL_SCHEMES):
                    requests.append(url)
        self.assertEqual(requests, [], "the page made network requests")

    # ---- helpers --------------------------------------------------------

    def wait_for(self, condition, what, seconds=20):
        wait_for(condition, what, seconds)

    def answer(self, kind, act, what, seconds=20):
        """act(), then the page's answer to it (page_answers.py)."""
        answer(self.driver, kind, act, what, seconds)

    def element(self, id_):
        return self.driver.find_element(By.ID, id_)

    def message(self):
        return self.element("message").text

    def set_text(self, id_, text):
        self.driver.execute_script("arguments[0].value = arguments[1];", self.element(id_), text)

    def download(self, id_):
        """The bytes behind a download link, read back through its URL."""
        href = self.element(id_).get_attribute("href")
        self.assertTrue(href, f"{id_} offers nothing")
        self.assertTrue(href.startswith(("blob:", "data:")), href)
        data = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch(arguments[0]).then((r) => r.arrayBuffer()).then((b) => {
              const u = new Uint8Array(b);
              let s = "";
              for (let i = 0; i < u.length; i += 0x8000) s += String.fromCharCode.apply(null, u.subarray(i, i + 0x8000));
              done(btoa(s));
            }, (e) => done("failed: " + e));""", href)
        self.assertFalse(data.startswith("failed"), data)
        return base64.b64decode(data)

    def download_digest(self, id_):
        """The size and SHA-256 of the bytes behind a download link, read in the page: for a download too
        large to bring out whole."""
        href = self.element(id_).get_attribute("href")
        self.assertTrue(href, f"{id_} offers nothing")
        got = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch(arguments[0]).then((r) => r.arrayBuffer()).then((b) =>
              crypto.subtle.digest("SHA-256", b).then((d) => done([b.byteLength,
                [...new Uint8Array(d)].map((x) => x.toString(16).padStart(2, "0")).join("")])),
              (e) => done(["failed: " + e, ""]));""", href)
        self.assertIsInstance(got[0], int, got[0])
        return got[0], got[1]

    def scratch_file(self, name, data):
        path = os.path.join(self.scratch, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def use_table(self, path):
        self.answer("table", lambda: self.element("table-file").send_keys(path), f"the table {path} to be read")

    def evaluate(self, epoch):
        self.set_text("epoch", epoch)
        self.answer("epoch", self.element("evaluate").click, f"the epoch {epoch!r}")

    def run_series(self):
        self.answer("series", self.element("series-run").click, "the series", seconds=60)

    # ---- one epoch ------------------------------------------------------

    # Answers the program takes, fractional and edge epochs among them.
    EPOCHS = ["1500", "0", "1900", "1502.5", "0.1", "1899.99", "1.5d3", "1.5e+3", "5e-1", ".5", "-0", "1234.56789",
              "1E-300", "  250  ", "1900.0", "17.000000000000001", ",", "1500 1600", "2*1250", "1250/",
              "1.5e3,"]

    def check_reports(self, table_bytes):
        for answer in self.EPOCHS:
            with self.subTest(epoch=answer):
                self.evaluate(answer)
                self.assertEqual(self.message(), "")
                status, _, report = self.programs.report(table_bytes, answer.strip())
                self.assertEqual(status, 0)
                self.assertEqual(self.download("report-download"), report)
                self.assertEqual(self.driver.execute_script("return document.getElementById('report').textContent;"),
                                 report.decode())
                self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#coefficients tbody tr")), 9)

    def test_reports_of_the_bundled_table_are_the_programs(self):
        self.assertIn("made-up demonstration data", self.element("table-kind").text)
        self.check_reports(self.bundled)

    def test_reports_of_a_chosen_table_are_the_programs(self):
        self.use_table(self.scratch_file("SCH_coeff_J-41.inp", self.mixed))
        self.assertEqual(self.message(), "")
        self.assertFalse(self.element("table-kind").is_displayed())
        self.check_reports(self.mixed)

    def test_refused_epochs_say_why(self):
        # The program's conditions and the range, named for the field and
        # with what was typed; the forms a person does not mean as the
        # program reads them (a letterless exponent, a decimal comma).
        cases = [
            ("2000", "Epoch: 2000 is outside 0..1900 AD", b"Time is between 0 and 1900 AD"),
            ("-1", "Epoch: -1 is outside 0..1900 AD", b"Time is between 0 and 1900 AD"),
            ("1900.0000001", "Epoch: 1900.0000001 is outside 0..1900 AD", b"Time is between 0 and 1900 AD"),
            ("abc", "Epoch: invalid number 'abc' (F6103)", None),
            ("1E400", "Epoch: number overflow '1E400' (F6102)", None),
            ("0*5", "Epoch: repeat count is zero '0*5' (F6502)", None),
            ("", "Epoch: nothing typed; type a year from 0 to 1900 AD, such as 1502.5", None),
            ("   ", "Epoch: nothing typed; type a year from 0 to 1900 AD, such as 1502.5", None),
            ("1500-1600", "Epoch: '1500-1600' looks like a range; as a number it would be 1500e-1600 (an exponent "
                          "without its letter), which is not taken here; type one epoch, such as its midpoint 1550",
             ""),
            ("5-1", "Epoch: '5-1' looks like a range; as a number it would be 5e-1 (an exponent without its "
                    "letter), which is not taken here; type one epoch", ""),
            ("1.5+3", "Epoch: '1.5+3' has an exponent without its letter; type 1.5e+3", ""),
            ("1502,5", "Epoch: '1502,5' has a comma, which ends a number here (it would be read as 1502); for a "
                       "decimal point type 1502.5", ""),
            ("2*1500-1600", "Epoch: '1500-1600' looks like a range; as a number it would be 1500e-1600 (an "
                            "exponent without its letter), which is not taken here; type one epoch, such as its "
                            "midpoint 1550", ""),
            # A decimal point is offered only where it gives a number, and not for two epochs.
            ("1500,1600", "Epoch: '1500,1600' has a comma, which ends a number here (it would be read as 1500); "
                          "type one epoch", ""),
            ("1.5e3,1600", "Epoch: '1.5e3,1600' has a comma, which ends a number here (it would be read as "
                           "1.5e3); type one epoch", ""),
            ("1500,75", "Epoch: '1500,75' has a comma, which ends a number here (it would be read as 1500); for "
                        "a decimal point type 1500.75", ""),
            # The program's words that show no text: what was typed before them.
            ("2*", "Epoch: '2*': end of file during read (F6501)", None),
            ("1" * 400, "Epoch: '" + "1" * 60 + "...': input line too long (F6407)", None),
            ("\u202e1500" + "0" * 200, "Epoch: '\\xe2\\x80\\xae1500" + "0" * 55 + "...': input line too long (F6407)",
             None),
        ]
        self.evaluate("1250")
        report = self.download("report-download")
        for answer, page_says, program_says in cases:
            with self.subTest(epoch=answer):
                self.evaluate(answer)
                self.assertEqual(self.message(), page_says)
                # The page keeps the last report.
                self.assertEqual(self.download("report-download"), report)
                status, console, _ = self.programs.report(self.bundled, answer)
                if program_says:  # the program refuses too
                    self.assertIn(program_says, console)
                elif program_says is None:
                    self.assertNotEqual(status, 0)
                else:  # the program takes it: 0 AD, or 1502
                    self.assertEqual(status, 0)

    def test_enter_in_the_epoch_field_evaluates(self):
        field = self.element("epoch")
        field.clear()
        self.answer("epoch", lambda: field.send_keys("1250\n"), "the report of 1250")
        self.assertIn("Time:  1250.0AD", self.element("report").text)
        self.assertEqual(self.download("report-download"), self.programs.report(self.bundled, "1250")[2])

    # ---- the table ------------------------------------------------------

    def test_a_bad_table_shows_the_librarys_message_and_nothing_else_changes(self):
        self.evaluate("1500")
        report = self.download("report-download")
        lines = self.bundled.decode().split("\n")
        lines[11] = "1 2 3 abc 5"
        cases = [
            ("bad.inp", "\n".join(lines).encode(), "F6103: bad.inp:12:7: invalid number 'abc'"),
            ("short.inp", b"1 2 3\n", "F6501: short.inp: the table ended after 3 of 7620 numbers"),
        ]
        for name, data, says in cases:
            with self.subTest(table=name):
                self.use_table(self.scratch_file(name, data))
                self.assertEqual(self.message(), says)
                self.assertEqual(self.element("table-name").text, "SCH_coeff_J-41.inp")
                self.assertTrue(self.element("table-kind").is_displayed())
                self.assertEqual(self.download("report-download"), report)
                self.assertEqual(self.element("table-file").get_attribute("value"), "")

    # ---- series ---------------------------------------------------------

    def check_series(self, table_bytes, table_name, series_args, files=None):
        self.assertEqual(self.message(), "")
        csv = self.programs.series_output(table_bytes, table_name, series_args, files)
        json_text = self.programs.series_output(table_bytes, table_name, series_args + ["--format", "json"], files)
        self.assertEqual(self.download("csv-download"), csv)
        self.assertEqual(self.download("json-download"), json_text)
        svg = self.programs.series_output(table_bytes, table_name, series_args, files, plot=True)
        self.assertEqual(self.download("svg-download"), svg)

    def test_ranges_are_kostrel_series(self):
        for f, t, s in [("0", "1900", "5"), ("100", "200", "0.1"), ("1502.5", "1502.5", "1"), ("0", "1900", "0.25")]:
            with self.subTest(range=(f, t, s)):
                self.set_text("series-from", f)
                self.set_text("series-to", t)
                self.set_text("series-step", s)
                self.run_series()
                self.check_series(self.bundled, "SCH_coeff_J-41.inp", ["--from", f, "--to", t, "--step", s])

    def test_a_long_series_downloads_in_full(self):
        # 380,001 epochs: a CSV and a JSON of about 90 of the writer's blocks
        # (4096 rows each), more than the 64 pieces that the workers gather
        # into one Blob; each download compared in full with the tool's.
        import hashlib
        self.set_text("series-step", "0.005")
        self.run_series()
        self.assertEqual(self.message(), "")
        for id_, extra in [("csv-download", []), ("json-download", ["--format", "json"])]:
            with self.subTest(download=id_):
                tool = self.programs.series_output(self.bundled, "SCH_coeff_J-41.inp", ["--step", "0.005"] + extra)
                self.assertEqual(self.download_digest(id_), (len(tool), hashlib.sha256(tool).hexdigest()))

    def test_a_range_over_a_chosen_table(self):
        self.use_table(self.scratch_file("mixed form.inp", self.mixed))
        self.run_series()
        self.check_series(self.mixed, "mixed form.inp", [])

    SAMPLES = ('\ufeffsample,site,age\r\nA1,"Roma, Forum",1250\r\nA2,"a ""quoted"" name",1502.5\r\n'
               'A3,"two\nlines",0\r\n\r\nA4,Köln,1900\r\n').encode()
    EPOCH_LIST = b"\xef\xbb\xbf# ages\n1250\n  1502.5  # a comment\n\n0\n1900\n"

    def test_sample_lists_are_kostrel_series(self):
        cases = [("samples.csv", self.SAMPLES, "age"), ("ages.txt", self.EPOCH_LIST, "")]
        for name, data, column in cases:
            for how in ("file", "text"):
                with self.subTest(list=name, given=how):
                    self.element("samples-clear").click()
                    if how == "file":
                        self.element("samples-file").send_keys(self.scratch_file(name, data))
                    else:
                        self.set_text("samples-text", data.decode())
                    self.set_text("samples-column", column)
                    self.run_series()
                    args = ["--epochs", name] + (["--column", column] if column else [])
                    self.check_series(self.bundled, "SCH_coeff_J-41.inp", args, {name: data})
                    # The rows shown, their sample fields under their headings: the tool's CSV, 4 places.
                    tool = self.programs.series_output(self.bundled, "SCH_coeff_J-41.inp", args + ["--decimals", "4"],
                                                       {name: data}).decode()
                    rows = list(csv.reader(io.StringIO(tool)))
                    self.assertEqual(self.shown_rows(), [r for r in rows if not r[0].startswith("#")])
        self.assertEqual([c.text for c in self.driver.find_elements(By.CSS_SELECTOR, "#series-table thead th")][:2],
                         ["epoch", "g00"])

    def test_refused_series_say_why(self):
        many = "Step: 0.0001 gives more than 1000000 epochs from 0 to 1900; a larger step gives fewer"
        cases = [
            (("2000", "1900", "5", "", ""), "From: 2000 is outside 0..1900 AD"),
            (("0", "x", "5", "", ""), "To: 'x' is not a number"),
            (("0", "1900", "0", "", ""), "Step: 0 is not above 0"),
            (("0", "1900", "-1", "", ""), "Step: -1 is not above 0"),
            (("1000", "500", "5", "", ""), "From 1000 is above To 500"),
            (("", "1900", "5", "", ""), "From: nothing typed; type a year from 0 to 1900 AD"),
            (("0", "  ", "5", "", ""), "To: nothing typed; type a year from 0 to 1900 AD"),
            (("0", "1900", "", "", ""), "Step: nothing typed; type a step in years above 0, such as 5"),
            (("0", "1900", "0.0001", "", ""), many),
            (("0", "1900", "5", "sample,age\nA1,abc\n", "age"), "pasted list:2: column 2 (age): 'abc' is not a number"),
            (
                ("0", "1900", "5", "sample,age\nA1,1250\n", "year"),
                "pasted list:1: no column 'year' in the header (separator ','; columns 'sample', 'age')",
            ),
            (("0", "1900", "5", "1250\n2000\n", ""), "pasted list:2: 2000 is outside 0..1900 AD"),
        ]
        for (f, t, s, text, column), says in cases:
            with self.subTest(says=says):
                for id_, value in [("series-from", f), ("series-to", t), ("series-step", s), ("samples-text", text),
                                   ("samples-column", column)]:
                    self.set_text(id_, value)
                self.run_series()
                self.assertEqual(self.message(), says)
                self.assertIsNone(self.element("csv-download").get_attribute("href"))

    def test_the_range_is_read_as_the_tool_reads_its_options(self):
        # From, To and Step by the rule of a typed number: what kostrel-series
        # refuses in --from, --to and --step is refused here, in the page's words.
        cases = [
            ("series-from", "1500-1600", "From: '1500-1600' looks like a range; as a number it would be 1500e-1600 "
                                         "(an exponent without its letter), which is not taken here: type its two "
                                         "ends (From 1500, To 1600) or its midpoint as one epoch (1550)"),
            ("series-to", "1450-50", "To: '1450-50' looks like a range; as a number it would be 1450e-50 (an "
                                     "exponent without its letter), which is not taken here: type its two ends in "
                                     "From and To, or one epoch"),
            ("series-step", "1.5+3", "Step: '1.5+3' has an exponent without its letter; type 1.5e+3"),
            ("series-step", "5-1", "Step: '5-1' has an exponent without its letter; type 5e-1"),
            ("series-from", "1502,5", "From: '1502,5' has a comma; for a decimal point type 1502.5"),
            ("series-step", "0,5", "Step: '0,5' has a comma; for a decimal point type 0.5"),
            ("series-to", "1500,1600", "To: '1500,1600' has a comma, which is not taken here"),
            ("series-to", "1.5e3,1600", "To: '1.5e3,1600' is not a number"),
        ]
        option = {"series-from": "--from", "series-to": "--to", "series-step": "--step"}
        for id_, typed, says in cases:
            with self.subTest(field=id_, typed=typed):
                for other, value in [("series-from", "0"), ("series-to", "1900"), ("series-step", "5")]:
                    self.set_text(other, typed if other == id_ else value)
                self.run_series()
                self.assertEqual(self.message(), says)
                self.assertIsNone(self.element("csv-download").get_attribute("href"))
                tool = subprocess.run([self.programs.series, "--table", os.path.join(ARGS.source, "SCH_coeff_J-41.inp"),
                                       option[id_], typed], capture_output=True, timeout=60)
                self.assertEqual(tool.returncode, 2, tool.stderr)
        # What the rule takes is taken, as the tool takes it.
        for f, t, s in [("1.5e3", "1.6E3", "2.5e1"), (" 1500 ", "1600", "+25")]:
            with self.subTest(range=(f, t, s)):
                self.set_text("series-from", f)
                self.set_text("series-to", t)
                self.set_text("series-step", s)
                self.run_series()
                self.check_series(self.bundled, "SCH_coeff_J-41.inp", ["--from", f.strip(), "--to", t, "--step", s])

    def test_the_shared_cases(self):
        # tests/conformance/cases.tsv, the cases every front end tries: those
        # of the page's fields and files (shared_cases.py).
        folder = os.path.abspath(ARGS.cases or os.path.join(ARGS.source, "tests", "conformance"))
        cases = page_cases(folder)
        self.assertGreater(len(cases), 20)
        for case in cases:
            with self.subTest(case=case["where"], kind=case["kind"], text=case["text"]):
                self.try_shared_case(folder, case)

    def try_shared_case(self, folder, case):
        kind, text, outcome = case["kind"], case["text"], case["outcome"]
        fault = outcome if isinstance(outcome, tuple) else None

        def series(f="0", t="1900", s="5", file=None, column=""):
            self.driver.execute_script("""
                const $ = (id) => document.getElementById(id);
                $('samples-clear').click();
                [$('series-from').value, $('series-to').value, $('series-step').value, $('samples-column').value] =
                  arguments;""", f, t, s, column)
            if file:
                self.element("samples-file").send_keys(os.path.join(folder, "files", file))
            self.run_series()
            if fault:
                return self.message()
            self.assertEqual(self.message(), "")
            return csv_epochs(self.download("csv-download"))

        def said(message, field, text_, fault_):
            expected, whole = words(field, text_, fault_)
            if whole:
                self.assertEqual(message, expected)
            else:
                self.assertTrue(message.startswith(expected), f"{message!r} does not begin {expected!r}")

        if kind == "epoch_option":
            if not fault:
                self.assertEqual(series(text, text, "1"), outcome)
                return
            said(series(f=text), "From", text, fault[0])
            said(series(t=text), "To", text, fault[0])
        elif kind == "step_option":
            if not fault:
                step = struct.unpack(">d", bytes.fromhex(outcome[0]))[0]
                got = series(s=text)
                self.assertEqual(got[:2], [bits(0.0)] + (outcome if step <= 1900 else []))
                return
            said(series(s=text), "Step", text, fault[0])
        elif kind == "range":
            f, t, s = text.split(" ")
            got = series(f, t, s)
            if not fault:
                self.assertEqual(got, outcome)
            else:
                self.assertEqual(fault[0], "too_many_epochs")
                self.assertEqual(got, f"Step: {s} gives more than 1000000 epochs from {f} to {t}; a larger step "
                                      "gives fewer")
        else:
            got = series(file=text, column="age" if kind == "sample_file" else "")
            if not fault:
                self.assertEqual(got, outcome)
            else:
                self.assertTrue(got.startswith(f"{text}:{fault[1]}: "), got)

    # ---- the figure -----------------------------------------------------

    def check_figure_in_page(self, samples):
        figure = self.element("figure")
        self.assertEqual(figure.tag_name, "svg")
        # One clipped panel for each coefficient, titled in order with an italic g or h.
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#figure clipPath")), 9)
        titles = self.driver.execute_script(
            "return [...document.querySelectorAll('#figure text[font-style=italic]')].map((t) => t.textContent);")
        self.assertEqual(titles, ["g", "g", "g", "h", "g", "g", "h", "g", "h"])
        markers = len(self.driver.find_elements(By.CSS_SELECTOR, "#figure circle"))
        self.assertEqual(markers > 0, samples)
        self.assertGreater(self.element("figure").size["width"], 300)

    def test_the_figure_has_nine_panels(self):
        self.run_series()
        self.check_figure_in_page(samples=False)
        self.set_text("samples-text", "1250\n1500\n")
        self.run_series()
        self.check_figure_in_page(samples=True)

    # ---- files go where they are dropped, the table in use -------------

    def drop(self, id_, name=None, data=None, text=None, files=1):
        """A drop on the element, as a browser makes one for a dragged file
        (or as many copies of it as `files` says) or text; whether the page
        kept the browser from acting on the drop (its own drop of text)."""
        return self.driver.execute_script("""
            const [id, name, b64, text, files] = arguments;
            const dt = new DataTransfer();
            for (let i = 0; name !== null && i < files; ++i)
              dt.items.add(new File([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))], name));
            if (text !== null) dt.setData("text/plain", text);
            const e = document.getElementById(id);
            let prevented = false;
            for (const type of ["dragenter", "dragover", "drop"]) {
              const event = new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true });
              e.dispatchEvent(event);
              if (type === "drop") prevented = event.defaultPrevented;
            }
            return prevented;""", id_, name, base64.b64encode(data).decode() if data is not None else None, text, files)

    def test_a_file_goes_where_it_is_dropped(self):
        self.evaluate("1500")
        report = self.download("report-download")
        # On the sample list's controls: the sample list, the table stays.
        for where in ("samples-file", "samples-text", "samples-column"):
            with self.subTest(dropped_on=where):
                self.element("samples-clear").click()
                self.drop(where, "ages.txt", self.EPOCH_LIST)
                self.assertEqual(self.message(), "")
                self.assertEqual(self.element("table-name").text, "SCH_coeff_J-41.inp")
                self.assertEqual(self.download("report-download"), report)
                self.assertEqual(self.driver.execute_script(
                    "return document.getElementById('samples-file').files[0].name;"), "ages.txt")
                self.assertIn("ages.txt", self.element("series-uses").text)
        self.run_series()
        self.check_series(self.bundled, "SCH_coeff_J-41.inp", ["--epochs", "ages.txt"], {"ages.txt": self.EPOCH_LIST})
        # Elsewhere: nothing changes, and the page says where to drop.
        self.element("samples-clear").click()
        csv = self.download("csv-download")
        for where in ("epoch-heading", "series-heading", "figure-box"):
            with self.subTest(dropped_on=where):
                self.drop(where, "mine.inp", self.mixed)
                self.assertIn("Nothing was changed: drop a coefficient table on", self.message())
                self.assertEqual(self.element("table-name").text, "SCH_coeff_J-41.inp")
                self.assertEqual(self.download("csv-download"), csv)
                self.assertEqual(self.driver.execute_script(
                    "return document.getElementById('samples-file').files.length;"), 0)
        # On the table's area: the table.
        self.answer("table", lambda: self.drop("table-heading", "mine.inp", self.mixed), "the dropped table")
        self.assertEqual(self.element("table-name").text, "mine.inp")
        self.assertEqual(self.message(), "")
        # Text dragged onto a text field is the browser's own to drop there:
        # the page lets it be and says nothing; elsewhere it keeps it from
        # the browser, changing nothing.
        for where in ("samples-text", "epoch", "series-from", "series-to", "series-step", "samples-column"):
            with self.subTest(text_dropped_on=where):
                self.assertFalse(self.drop(where, text="1250\n1500\n"))
                self.assertEqual(self.message(), "")
        self.assertTrue(self.drop("series-heading", text="1250"))
        self.assertEqual(self.message(), "")
        self.assertEqual(self.element("series-from").get_attribute("value"), "0")

    def test_names_are_shown_escaped_wherever_the_page_shows_them(self):
        # A right-to-left override in a file's name, which would show
        # "a\u202eexe.txt" as "atxt.exe", is written as its bytes, as the
        # messages write it.
        self.drop("samples-file", "a\u202eexe.txt", self.EPOCH_LIST)
        self.set_text("samples-column", "")
        self.assertEqual(self.element("series-uses").text,
                         "Uses the sample list file a\\xe2\\x80\\xaeexe.txt, one epoch per line.")
        self.answer("table", lambda: self.drop("table-heading", "t\u202eni.inp", self.mixed), "the dropped table")
        self.evaluate("1500")
        self.run_series()
        table, samples = "t\\xe2\\x80\\xaeni.inp", "a\\xe2\\x80\\xaeexe.txt"
        shown = {
            "table-name": table,
            "epoch-summary": f"Evaluated 1500 AD with {table}.",
            "series-summary": f"4 epochs, {table}.",
        }
        self.assertEqual({id_: self.element(id_).text for id_ in shown}, shown)
        self.assertEqual(self.element("coefficients").find_element(By.TAG_NAME, "caption").text,
                         f"The coefficients at 1500 AD (nT), {table}")
        self.assertEqual(self.element("series-table").find_element(By.TAG_NAME, "caption").text,
                         f"The series of {samples} (nT), {table}")
        self.assertIn(f"error bars of {samples}, 4 epochs, table {table};",
                      self.element("figure").get_attribute("aria-label"))
        # A column's name typed in.
        self.element("samples-clear").click()
        self.set_text("samples-text", "age\n1250\n")
        self.element("samples-column").send_keys("a\u202eg")
        self.assertEqual(self.element("series-uses").text,
                         "Uses the pasted sample list, column a\\xe2\\x80\\xaeg.")

    def test_what_a_control_changes_and_what_it_leaves(self):
        # The decimals: the last epoch evaluated again, what was typed since left in the box.
        self.evaluate("1502.5")
        self.set_text("epoch", "17")
        self.driver.execute_script("const d = document.getElementById('decimals'); d.value = '2';"
                                   "d.dispatchEvent(new Event('change'));")
        one = self.tool_rows(["--from", "1502.5", "--to", "1502.5", "--decimals", "2"])[0][1:]
        self.assertEqual(self.shown_numbers("#coefficients tbody td"), [x for p in zip(one[:9], one[9:]) for x in p])
        self.assertEqual(self.element("epoch").get_attribute("value"), "17")
        # The bundled table chosen while it is in use: nothing goes.
        self.run_series()
        report, csv = self.download("report-download"), self.download("csv-download")
        self.answer("table", self.element("table-bundled").click, "the bundled table")
        self.assertEqual(self.download("report-download"), report)
        self.assertEqual(self.download("csv-download"), csv)
        self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "#series-table tbody tr")), 200)
        # Two files dropped at once: refused, nothing changes.
        for where in ("table-heading", "samples-file"):
            with self.subTest(two_files_on=where):
                self.assertTrue(self.drop(where, "mine.inp", self.mixed, files=2))
                self.assertEqual(self.message(), "Nothing was changed: 2 files were dropped at once; drop one file, a "
                                                 "coefficient table on \u201cThe coefficient table\u201d or a sample "
                                                 "list on the sample list's controls.")
                self.assertEqual(self.element("table-name").text, "SCH_coeff_J-41.inp")
                self.assertEqual(self.driver.execute_script(
                    "return document.getElementById('samples-file').files.length;"), 0)
                self.assertEqual(self.download("report-download"), report)

    def test_the_same_table_file_chosen_again_is_read_again(self):
        path = self.scratch_file("again.inp", self.mixed)
        self.use_table(path)
        self.assertFalse(self.element("epoch-demo").is_displayed())
        with open(path, "wb") as f:
            f.write(self.bundled)
        self.answer("table", lambda: self.element("table-file").send_keys(path), "the table read again", seconds=5)
        self.assertEqual(self.message(), "")
        self.assertTrue(self.element("epoch-demo").is_displayed())
        self.evaluate("1500")
        self.assertEqual(self.download("report-download"), self.programs.report(self.bundled, "1500")[2])

    def set_decimals_while_running(self, decimals):
        """Starts the series and, while it runs, chooses the decimals."""
        self.answer("series", lambda: self.driver.execute_script("""
            document.getElementById('series-run').click();
            const d = document.getElementById('decimals');
            d.value = arguments[0];
            d.dispatchEvent(new Event('change'));""", decimals), "the series", seconds=60)

    def test_decimals_chosen_during_a_series_apply_to_it(self):
        args = ["--from", "1000", "--to", "1100", "--step", "0.01"]
        for finished_before in (False, True):
            with self.subTest(finished_before=finished_before):
                self.driver.get(self.url)
                wait_for(lambda: self.element("evaluate").is_enabled(), "the page to be ready")
                if finished_before:
                    self.run_series()
                self.set_text("series-from", "1000")
                self.set_text("series-to", "1100")
                self.set_text("series-step", "0.01")
                self.set_decimals_while_running("2")
                self.assertEqual(self.element("csv-download").get_attribute("download"),
                                 "kostrel-series-1000-1100.csv")
                self.assertEqual(self.download("csv-download"),
                                 self.programs.series_output(self.bundled, "SCH_coeff_J-41.inp", args + ["--decimals", "2"]))
                self.assertEqual(self.shown_numbers("#series-table tbody tr:first-child > *"),
                                 self.tool_rows(args + ["--decimals", "2"])[0])
                self.assertEqual(self.element("series-from").get_attribute("value"), "1000")

    def test_the_focus_stays_on_a_control_that_makes_sense(self):
        self.set_text("series-step", "0.002")
        run = self.element("series-run")
        run.send_keys(" ")  # Space on the button
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "series-cancel")
        self.answer("series", lambda: self.driver.switch_to.active_element.send_keys(" "), "the cancel")
        self.assertEqual(self.element("series-summary").text, "The series was cancelled.")
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "series-run")
        self.set_text("series-step", "5")
        self.answer("series", lambda: self.driver.switch_to.active_element.send_keys(" "), "the series")
        self.assertEqual(self.element("series-summary").text, "The first 200 of 381 epochs shown; the downloads hold "
                                                                "all of them, SCH_coeff_J-41.inp, demonstration table.")
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "series-run")

    def test_a_series_is_announced_when_it_starts(self):
        self.run_series()
        self.set_text("series-step", "0.002")
        self.element("series-run").click()
        self.assertEqual(self.element("series-summary").text,
                         "Computing the series of the range From 0 To 1900 Step 0.002.")
        self.assertEqual(self.element("series-summary").get_attribute("role"), "status")
        self.answer("series", self.element("series-cancel").click, "the cancel")
        self.set_text("series-step", "x")
        self.run_series()
        self.assertEqual(self.message(), "Step: 'x' is not a number")
        self.assertEqual(self.element("series-summary").text, "")

    def test_another_table_clears_what_the_old_one_gave(self):
        self.evaluate("1500")
        self.run_series()
        self.assertIn("SCH_coeff_J-41.inp", self.element("figure").get_attribute("aria-label"))
        self.use_table(self.scratch_file("mine.inp", self.mixed))
        self.assertEqual(self.element("table-name").text, "mine.inp")
        self.assertEqual(self.element("figure").get_attribute("aria-label"), "No series evaluated yet")
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#series-table tbody tr, #coefficients tbody tr"),
                         [])
        self.assertEqual(self.element("report").text, "")
        for id_ in ["report-download", "csv-download", "json-download", "svg-download", "png-download"]:
            self.assertIsNone(self.element(id_).get_attribute("href"), id_)
        # A refused table changes nothing: the series still names the table in use.
        self.run_series()
        figure = self.element("figure").get_attribute("aria-label")
        self.use_table(self.scratch_file("refused.inp", b"1 2 3\n"))
        self.assertEqual(self.message(), "F6501: refused.inp: the table ended after 3 of 7620 numbers")
        self.assertEqual(self.element("table-name").text, "mine.inp")
        self.assertEqual(self.element("figure").get_attribute("aria-label"), figure)
        self.run_series()
        self.check_series(self.mixed, "mine.inp", [])
        self.assertFalse(self.element("table-kind").is_displayed())

    def test_inputs_beyond_the_tools_bounds_are_refused_as_the_tool_refuses_them(self):
        bound = 64 * 1024 * 1024
        blanks = self.scratch_file("blanks.inp", b" " * (bound + 1024) + self.bundled)
        self.use_table(blanks)
        self.assertEqual(self.message(), "F6500: blanks.inp: read failed: more than 64 MiB before the table's last number")
        self.assertEqual(self.element("table-name").text, "SCH_coeff_J-41.inp")
        # What lies within the bound is read, as the tool reads it.
        self.use_table(self.scratch_file("long.inp", self.mixed + b" " * (bound + 1024)))
        self.assertEqual(self.message(), "")
        self.assertEqual(self.element("table-name").text, "long.inp")
        self.driver.execute_script("document.getElementById('table-bundled').click();")
        big = self.scratch_file("big.csv", b"sample,age\n" + b"A1,1250\n" * (bound // 8 + 8))
        self.element("samples-file").send_keys(big)
        self.set_text("samples-column", "age")
        self.run_series()
        self.assertEqual(self.message(), "big.csv: more than 64 MiB")
        os.remove(big)
        # A sample table of exactly the bound is read whole; one byte more is refused, never cut at the bound.
        head = b"sample,age\nA1,1250\n"
        for size, says in [(bound, None), (bound + 1, "edge.csv: more than 64 MiB")]:
            with self.subTest(size=size):
                data = head + b"\n" * (size - len(head) - len(b"A2,1500\n")) + b"A2,1500\n"
                self.assertEqual(len(data), size)
                self.element("samples-clear").click()
                self.element("samples-file").send_keys(self.scratch_file("edge.csv", data))
                self.set_text("samples-column", "age")
                self.run_series()
                if says:
                    self.assertEqual(self.message(), says)
                    run = subprocess.run([self.programs.series, "--table", os.path.join(ARGS.source, "SCH_coeff_J-41.inp"),
                                          "--epochs", os.path.join(self.scratch, "edge.csv"), "--column", "age"],
                                         capture_output=True, timeout=60)
                    self.assertEqual(run.returncode, 1)
                    self.assertIn(b"more than 64 MiB", run.stderr)
                else:
                    self.check_series(self.bundled, "SCH_coeff_J-41.inp", ["--epochs", "edge.csv", "--column", "age"],
                                      {"edge.csv": data})
        os.remove(os.path.join(self.scratch, "edge.csv"))
        # An epochs list has no bound of bytes but of epochs, as in the tool.
        self.element("samples-clear").click()
        many = self.scratch_file("many.txt", b"1250\n" * 1000001)
        self.element("samples-file").send_keys(many)
        self.run_series()
        self.assertEqual(self.message(), "many.txt:1000001: more than 1000000 epochs")
        for path in (blanks, many):
            os.remove(path)

    # ---- long work in the background ------------------------------------

    def test_the_page_answers_while_a_long_series_is_computed(self):
        # A million epochs; 200 ms after asking, a click on Evaluate. A series
        # computed on the page's own thread would hold the timer until it had
        # ended; in its workers, the timer fires while it runs, and the click
        # is answered in the same turn (the report holds the epoch at once).
        finished, shown = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const $ = (id) => document.getElementById(id);
            $('series-from').value = '0.0019'; $('series-to').value = '1900'; $('series-step').value = '0.0019';
            $('epoch').value = '1250';
            $('series-run').click();
            setTimeout(() => {
              $('evaluate').click();
              done([$('series-progress-box').hidden, $('report').textContent.includes('Time:  1250.0AD')]);
            }, 200);""")
        self.assertFalse(finished, "the timer waited for the series")
        self.assertTrue(shown)
        self.assertTrue(self.element("series-cancel").is_displayed())
        # The series asked for above set the bar to 0; its workers move it.
        self.wait_for(lambda: float(self.element("series-progress").get_attribute("value")) > 0, "progress")
        self.element("series-cancel").click()
        self.assertEqual(self.element("series-summary").text, "The series was cancelled.")
        self.assertFalse(self.element("series-progress").is_displayed())
        self.assertIsNone(self.element("csv-download").get_attribute("href"))
        # The next series runs in a worker of its own.
        self.set_text("series-step", "5")
        self.set_text("series-from", "0")
        self.run_series()
        self.check_series(self.bundled, "SCH_coeff_J-41.inp", [])

    LARGEST_GAP = """
        // The largest gap between the ticks of a 10 ms timer from the click
        // on the series button until the series' answer.
        const done = arguments[arguments.length - 1];
        const answers = () => Number(document.documentElement.dataset.answersSeries || 0);
        const before = answers();
        let last = performance.now(), largest = 0;
        const timer = setInterval(() => {
          const now = performance.now();
          largest = Math.max(largest, now - last);
          last = now;
          if (answers() > before) { clearInterval(timer); done([largest, document.getElementById('series-summary').textContent]); }
        }, 10);
        document.getElementById('series-run').click();"""

    # A measure of time, which a machine busy with other work fails: run on
    # request (KOSTREL_WEB_TIMING=1), as a benchmark.
    @unittest.skipUnless(os.environ.get("KOSTREL_WEB_TIMING"), "a timing: set KOSTREL_WEB_TIMING=1 to run it")
    def test_no_task_holds_the_page_through_a_long_series_and_its_end(self):
        # After other work on the page: a refused table of more than 64 MiB,
        # a list dropped on the sample list's controls, a table chosen, a
        # series.
        blanks = self.scratch_file("blanks65.inp", b" " * (65 * 1024 * 1024) + self.bundled)
        self.use_table(blanks)
        self.assertIn("more than 64 MiB", self.message())
        os.remove(blanks)
        self.drop("samples-file", "ages.txt", self.EPOCH_LIST)
        self.element("samples-clear").click()
        self.use_table(os.path.abspath(os.path.join(ARGS.source, "SCH_coeff_J-41.inp")))
        self.run_series()
        self.set_text("series-step", "0.002")
        largest, summary = self.driver.execute_async_script(self.LARGEST_GAP)
        self.assertEqual(summary, "The first 200 of 950001 epochs shown; the downloads hold all of them, "
                                  "SCH_coeff_J-41.inp, demonstration table.")
        print(f"the largest gap of a 10 ms timer: {largest:.1f} ms", file=sys.stderr)
        self.assertLess(largest, 200, "the largest gap of a 10 ms timer (ms)")

    # ---- for people reading it ------------------------------------------

    def shown_rows(self):
        """The series table on the page: its heading row, then each row's cells."""
        return self.driver.execute_script(
            "return [...document.querySelectorAll('#series-table tr')].map((r) => [...r.cells].map((c) => c.textContent));")

    def shown_numbers(self, selector):
        return self.driver.execute_script(
            "return [...document.querySelectorAll(arguments[0])].map((c) => c.textContent);", selector)

    def tool_rows(self, args):
        """kostrel-series' CSV rows, each split into its cells, without the note and the header."""
        lines = self.programs.series_output(self.bundled, "SCH_coeff_J-41.inp", args).decode().splitlines()
        return [line.split(",") for line in lines if not line.startswith(("#", "epoch"))]

    def test_numbers_are_shown_with_the_decimals_chosen(self):
        self.evaluate("1502.5")
        self.run_series()
        # As the report rounds them (4 places) unless chosen; the downloads keep every digit.
        one = self.tool_rows(["--from", "1502.5", "--to", "1502.5", "--decimals", "4"])[0][1:]
        self.assertEqual(self.shown_numbers("#coefficients tbody td"), [x for p in zip(one[:9], one[9:]) for x in p])
        self.assertEqual(self.shown_numbers("#series-table tbody tr:first-child > *"),
                         self.tool_rows(["--decimals", "4"])[0])
        self.check_series(self.bundled, "SCH_coeff_J-41.inp", [])
        for chosen, args in [("2", ["--decimals", "2"]), ("0", ["--decimals", "0"]), ("all", [])]:
            with self.subTest(decimals=chosen):
                self.answer("series", lambda: self.driver.execute_script(
                    "const d = document.getElementById('decimals'); d.value = arguments[0];"
                    "d.dispatchEvent(new Event('change'));", chosen), "the series again")
                self.assertEqual(self.download("csv-download"),
                                 self.programs.series_output(self.bundled, "SCH_coeff_J-41.inp", args))
                self.assertEqual(self.download("json-download"),
                                 self.programs.series_output(self.bundled, "SCH_coeff_J-41.inp", ["--format", "json"]))
                self.assertEqual(self.shown_numbers("#series-table tbody tr:nth-child(3) > *"), self.tool_rows(args)[2])
                one = self.tool_rows(["--from", "1502.5", "--to", "1502.5"] + args)[0][1:]
                self.assertEqual(self.shown_numbers("#coefficients tbody td"),
                                 [x for p in zip(one[:9], one[9:]) for x in p])

    def test_the_decimals_offered_are_the_tools(self):
        # Every count of places that kostrel-series --decimals takes, and no more.
        offered = self.driver.execute_script(
            "return [...document.getElementById('decimals').options].map((o) => [o.value, o.text]);")
        self.assertEqual(offered[:2], [["", "4, as the report (the downloads keep every digit)"], ["all", "every digit"]])
        self.assertEqual(offered[2:], [[str(n), "4, the CSV too" if n == 4 else str(n)] for n in range(17)])
        for places, status in [("16", 0), ("17", 2)]:
            run = subprocess.run([self.programs.series, "--table", os.path.join(ARGS.source, "SCH_coeff_J-41.inp"),
                                  "--from", "1500", "--to", "1500", "--decimals", places], capture_output=True, timeout=60)
            self.assertEqual(run.returncode, status, places)

    def test_the_demonstration_table_is_named_beside_every_result(self):
        self.evaluate("1500")
        self.run_series()
        for id_ in ["table-kind", "epoch-demo", "report-demo", "series-demo"]:
            self.assertTrue(self.element(id_).is_displayed(), id_)
        self.assertIn("demonstration", self.element("coefficients").find_element(By.TAG_NAME, "caption").text)
        self.assertIn("demonstration table", self.element("figure").get_attribute("aria-label"))
        self.use_table(self.scratch_file("mine.inp", self.mixed))
        self.evaluate("1500")
        self.run_series()
        for id_ in ["table-kind", "epoch-demo", "report-demo", "series-demo"]:
            self.assertFalse(self.element(id_).is_displayed(), id_)
        self.assertNotIn("demonstration", self.element("figure").get_attribute("aria-label"))

    def test_the_input_used_is_shown_and_the_separator_chosen(self):
        uses = lambda: self.element("series-uses").text
        self.assertEqual(uses(), "Uses the range From 0 To 1900 Step 5.")
        self.element("series-step").clear()
        self.element("series-step").send_keys("2")
        self.assertEqual(uses(), "Uses the range From 0 To 1900 Step 2.")
        self.element("samples-text").send_keys("1250")
        self.assertEqual(uses(), "Uses the pasted sample list, one epoch per line.")
        self.element("samples-file").send_keys(self.scratch_file("ages.txt", self.EPOCH_LIST))
        self.assertEqual(uses(), "Uses the sample list file ages.txt, one epoch per line.")
        self.element("samples-column").send_keys("age")
        self.element("samples-clear").click()
        self.assertEqual(self.element("samples-column").get_attribute("value"), "")
        self.assertEqual(uses(), "Uses the range From 0 To 1900 Step 2.")
        # A separator chosen, as --separator.
        data = "sample;site,name;age\nA1;Roma, Forum;1250\nA2;x,y;1500\n".encode()
        self.set_text("samples-text", data.decode())
        self.set_text("samples-column", "age")
        for chosen, given in [(";", ";"), ("tab", None)]:
            with self.subTest(separator=chosen):
                self.driver.execute_script("document.getElementById('separator').value = arguments[0];", chosen)
                self.run_series()
                if given:
                    self.check_series(self.bundled, "SCH_coeff_J-41.inp",
                                      ["--epochs", "s.csv", "--column", "age", "--separator", given], {"s.csv": data})
                else:
                    self.assertEqual(self.message(), "pasted list:1: no column 'age' in the header (separator tab; "
                                                     "column 'sample;site,name;age')")

    def test_downloads_are_named_for_the_range_and_the_figure_is_a_png_too(self):
        self.set_text("series-from", "1500")
        self.set_text("series-to", "1600")
        self.assertIsNone(self.element("png-download").get_attribute("href"))
        self.run_series()
        for id_, name in [("csv-download", "kostrel-series-1500-1600.csv"),
                          ("json-download", "kostrel-series-1500-1600.json"),
                          ("svg-download", "kostrel-series-1500-1600.svg"),
                          ("png-download", "kostrel-series-1500-1600.png")]:
            # The PNG is drawn after the series is shown: its link had none before.
            self.wait_for(lambda: self.element(id_).get_attribute("href"), id_)
            self.assertEqual(self.element(id_).get_attribute("download"), name)
        png = self.download("png-download")
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        width, height = int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")
        # The SVG's own size (1000 x 746 points) in pixels, or more on a dense screen.
        self.assertGreaterEqual(width, 1333)
        self.assertLessEqual(abs(width * 746 / 1000 - height), 1)
        self.set_text("samples-text", "1250\n")
        self.run_series()
        self.assertEqual(self.element("csv-download").get_attribute("download"), "kostrel-series-1250.csv")
        self.evaluate("1500")
        self.assertEqual(self.element("report-download").get_attribute("download"), "coeff_kostrel.j-41.dat")

    def test_the_print_view_holds_the_report_and_the_figure_only(self):
        self.evaluate("1500")
        self.run_series()
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        try:
            shown = self.driver.execute_script("""
                return ['epoch-form', 'series-form', 'table-controls', 'report-download', 'print', 'decimals',
                        'report', 'figure', 'series-table'].map((id) =>
                  document.getElementById(id).getClientRects().length > 0);""")
            self.assertEqual(shown, [False] * 6 + [True] * 3)
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})

    def printed_words(self):
        """The page printed to PDF on A4 paper (the page's own orientation), as
        poppler's pdftotext reads it: each page's width and its words, with
        their left and right edges in points."""
        pdf = self.driver.execute_cdp_cmd("Page.printToPDF", {"paperWidth": 8.27, "paperHeight": 11.69,
                                                              "preferCSSPageSize": True})
        path = self.scratch_file("printed.pdf", base64.b64decode(pdf["data"]))
        text = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True, check=True, text=True).stdout
        pages = []
        for page in text.split("<page ")[1:]:
            width = float(re.match(r'width="([\d.]+)"', page).group(1))
            words = [(float(a), float(b), html.unescape(w)) for a, b, w in
                     re.findall(r'<word xMin="([\d.-]+)" yMin="[\d.-]+" xMax="([\d.-]+)" yMax="[\d.-]+">([^<]*)</word>',
                                page)]
            pages.append((width, words))
        return pages

    def test_every_column_of_the_series_reaches_paper(self):
        columns = ["epoch", "g00", "g10", "g11", "h11", "g20", "g21", "h21", "g22", "h22",
                   "e_g00", "e_g10", "e_g11", "e_h11", "e_g20", "e_g21", "e_h21", "e_g22", "e_h22"]
        self.run_series()
        for decimals in ("", "all"):
            with self.subTest(decimals=decimals):
                if decimals:
                    self.driver.execute_script("document.getElementById('decimals').value = arguments[0];", decimals)
                    self.run_series()
                pages = self.printed_words()
                words = [w for _, page in pages for w in page]
                outside = [w for width, page in pages for w in page if w[0] < 0 or w[1] > width]
                self.assertEqual(outside, [], "words beyond the paper's edge")
                self.assertEqual(sorted({w[2] for w in words if w[2] in columns}), sorted(columns))
                if not decimals:
                    # The last row shown, 995 AD, every number of it whole;
                    # its epoch heads its row in both tables.
                    row = self.tool_rows(["--decimals", "4"])[199]
                    self.assertEqual(row[0], "995")
                    shown = [w[2] for w in words]
                    self.assertGreaterEqual(shown.count("995"), 2)
                    self.assertEqual([x for x in row[1:] if x not in shown], [])

    # ---- for every user -------------------------------------------------

    def test_every_control_has_a_label_and_ids_are_stable(self):
        for id_ in ["table-file", "epoch", "evaluate", "coefficients", "report", "report-download", "series-from",
                    "series-to", "series-step", "samples-file", "samples-text", "samples-column", "series-run",
                    "series-table", "csv-download", "json-download", "figure", "svg-download", "message", "series-progress",
                    "series-cancel", "decimals", "png-download", "separator", "series-uses"]:
            self.assertEqual(len(self.driver.find_elements(By.ID, id_)), 1, id_)
        unlabelled = self.driver.execute_script("""
            return [...document.querySelectorAll('input, textarea, button, select')].filter((e) =>
              !(e.labels && e.labels.length) && !e.textContent.trim() && !e.getAttribute('aria-label')).map((e) => e.id);""")
        self.assertEqual(unlabelled, [])
        for id_ in ["report-download", "csv-download", "json-download", "svg-download", "png-download"]:
            self.assertEqual(self.element(id_).tag_name, "a")
            self.assertTrue(self.element(id_).get_attribute("download"))

    def test_landmarks_labels_and_scrolling_boxes(self):
        self.evaluate("1500")
        self.set_text("series-step", "1")
        self.run_series()
        self.assertEqual(len(self.driver.find_elements(By.TAG_NAME, "main")), 1)
        self.assertEqual(self.driver.execute_script(
            "return [...document.querySelectorAll('body > :not(header):not(main):not(footer):not(script):not(noscript)')]"
            ".map((e) => e.tagName);"), [])
        # aria-label only where a role allows it: controls, landmarks, images, regions.
        self.assertEqual(self.driver.execute_script("""
            return [...document.querySelectorAll('[aria-label]')].filter((e) => !e.getAttribute('role') &&
              !['BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'A', 'SECTION', 'MAIN', 'NAV'].includes(e.tagName))
              .map((e) => e.tagName + '#' + e.id);"""), [])
        # Every box that scrolls can be reached with the keyboard.
        self.assertEqual(self.driver.execute_script("""
            return [...document.querySelectorAll('*')].filter((e) => {
              const s = getComputedStyle(e);
              const scrolls = (/(auto|scroll)/.test(s.overflowX) && e.scrollWidth > e.clientWidth) ||
                              (/(auto|scroll)/.test(s.overflowY) && e.scrollHeight > e.clientHeight);
              return scrolls && e.tabIndex < 0 && !e.querySelector('a[href], button, input, select, textarea, [tabindex]');
            }).map((e) => e.tagName + '#' + e.id);"""), [])
        self.assertEqual(self.element("series-table-box").get_attribute("tabindex"), "0")
        # The series table: a caption, the epoch of each row its header, the column names staying in view.
        table = self.element("series-table")
        self.assertEqual(table.find_element(By.TAG_NAME, "caption").text,
                         "The first 200 epochs of the series from 0 to 1900 AD (nT), SCH_coeff_J-41.inp, "
                         "demonstration table")
        self.assertEqual(self.driver.execute_script("""
            const rows = [...document.querySelectorAll('#series-table tbody tr')];
            return rows.every((r) => r.cells[0].tagName === 'TH' && r.cells[0].scope === 'row') &&
                   getComputedStyle(document.querySelector('#series-table thead th')).position;"""), "sticky")
        box = self.element("series-table-box")
        self.driver.execute_script("arguments[0].scrollTop = 2000;", box)
        self.assertEqual(self.driver.execute_script(
            "return Math.round(document.querySelector('#series-table thead th').getBoundingClientRect().top -"
            " arguments[0].getBoundingClientRect().top);", box), 0)

    def test_the_figure_is_one_image_saying_what_it_shows(self):
        self.set_text("series-from", "1500")
        self.set_text("series-to", "1600")
        self.run_series()
        figure = self.element("figure")
        self.assertEqual(figure.get_attribute("role"), "img")
        self.assertEqual(figure.get_attribute("aria-label"),
                         "The nine coefficients and their 95% bands from 1500 to 1600 AD, 21 epochs, table "
                         "SCH_coeff_J-41.inp (a demonstration table: made-up values); the series table holds the numbers")
        self.set_text("samples-text", "1250\n1500\n")
        self.run_series()
        self.assertEqual(self.element("figure").get_attribute("aria-label"),
                         "The nine coefficients and their 95% error bars of pasted list, 2 epochs, table "
                         "SCH_coeff_J-41.inp (a demonstration table: made-up values); the series table holds the numbers")

    def test_evaluations_are_announced_and_the_focus_is_seen(self):
        self.assertEqual(self.element("epoch-summary").get_attribute("role"), "status")
        self.evaluate("1502.5")
        self.assertEqual(self.element("epoch-summary").text,
                         "Evaluated 1502.5 AD with SCH_coeff_J-41.inp, demonstration table.")
        self.assertEqual(self.driver.execute_script(
            "return document.querySelectorAll('[role=status], [aria-live]').length;"), 2)  # the epoch's, the series'
        self.run_series()
        self.assertEqual(self.element("series-summary").get_attribute("role"), "status")
        # The focus ring against white: at least 3:1.
        self.element("epoch").click()
        self.driver.switch_to.active_element.send_keys("\t")
        colour = self.driver.execute_script("return getComputedStyle(document.activeElement).outlineColor;")
        rgb = [int(x) for x in colour[colour.index("(") + 1:colour.index(")")].split(",")[:3]]
        lum = lambda c: 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]
        linear = [x / 255 / 12.92 if x / 255 <= 0.03928 else ((x / 255 + 0.055) / 1.055) ** 2.4 for x in rgb]
        self.assertGreaterEqual(1.05 / (lum(linear) + 0.05), 3.0, colour)

    def test_the_policy_allows_the_pages_own_script_and_style_only(self):
        import hashlib
        import re
        with open(ARGS.page, encoding="utf-8") as f:
            text = f.read()
        policy = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">', text).group(1)
        rules = {r.split()[0]: r.split()[1:] for r in policy.split(";") if r.strip()}
        digest = lambda t: "'sha256-" + base64.b64encode(hashlib.sha256(t.encode()).digest()).decode() + "'"
        scripts = [digest(t) for t in re.findall(r"<script[^>]*>(.*?)</script>", text, re.S)]
        styles = [digest(t) for t in re.findall(r"<style[^>]*>(.*?)</style>", text, re.S)]
        self.assertEqual(len(scripts), 2)
        self.assertEqual(rules, {"default-src": ["'none'"], "script-src": scripts + ["'wasm-unsafe-eval'"],
                                 "style-src": styles, "img-src": ["data:", "blob:"], "worker-src": ["blob:"],
                                 "connect-src": ["data:", "blob:"]})
        # An injected handler does not run.
        self.driver.execute_script("""
            const b = document.createElement('div');
            b.innerHTML = '<button id="injected" onclick="window.handlerRan = 1">x</button>';
            document.body.appendChild(b);""")
        self.element("injected").click()
        self.assertIsNone(self.driver.execute_script("return window.handlerRan;"))

    def test_the_paste_box_says_what_a_pasted_cr_becomes(self):
        self.assertIn("a CR inside a quoted field comes back as LF", self.element("samples-text-help").text)
        self.assertEqual(self.element("samples-text").get_attribute("aria-describedby"), "samples-text-help")

    def test_a_narrow_window_needs_no_sideways_scrolling(self):
        self.evaluate("1500")
        self.run_series()
        panels = lambda: self.driver.execute_script(
            "return [...document.querySelectorAll('#figure-panels > svg')].map((e) => e.getBoundingClientRect().width);")
        self.assertEqual(panels(), [0] * 9)  # a wide window shows the figure as it is
        self.assertGreater(self.element("figure").size["width"], 900)
        try:
            # A phone; 1100 pixels at 200% zoom.
            for width in (360, 550):
                with self.subTest(width=width):
                    resized(self.driver, lambda: self.driver.set_window_size(width, 800), width, "the narrow window")
                    widths = self.driver.execute_script(
                        "return [document.documentElement.scrollWidth, window.innerWidth];")
                    self.assertLessEqual(widths[0], widths[1])
                    box = self.element("coefficients").find_element(By.XPATH, "..")
                    self.assertLessEqual(self.driver.execute_script("return arguments[0].scrollWidth;", box),
                                         self.driver.execute_script("return arguments[0].clientWidth;", box))
                    # The panels one (or two) to a row, each as wide as the row allows, its labels readable.
                    shown = panels()
                    self.assertEqual(len(shown), 9)
                    self.assertGreaterEqual(min(shown), 0.7 * (width - 80))
                    self.assertLess(self.element("figure").size["width"], 2)  # the figure stays the image read out
        finally:
            self.driver.set_window_size(1100, 1500)
        self.assertEqual(self.download("svg-download"),
                         self.programs.series_output(self.bundled, "SCH_coeff_J-41.inp", [], plot=True))

    NARROW_VIEWS = """
        const inside = (b, v) => b.x >= v.x - 0.5 && b.y >= v.y - 0.5 && b.x + b.width <= v.x + v.width + 0.5 &&
                                 b.y + b.height <= v.y + v.height + 0.5;
        const box = document.getElementById('series-table-box'), caption = document.querySelector('#series-table caption');
        const captionIn = [0, 100000].map((left) => {
          box.scrollLeft = left;
          const c = caption.getBoundingClientRect(), b = box.getBoundingClientRect();
          return c.width > 0 && c.left >= b.left - 0.5 && c.right <= b.right + 0.5;
        });
        const head = document.querySelector('#figure-panels .panels-head');
        const legend = head && head.querySelector('svg');
        const legendTexts = [...document.querySelectorAll('#figure text')].filter((t) =>
          ['value', '95% band'].includes(t.textContent));
        const panels = [...document.querySelectorAll('#figure-panels > svg')];
        return {
          caption: captionIn,
          titles: head ? [...head.querySelectorAll('p')].map((p) => p.textContent) : [],
          legend: !!legend && legend.getBoundingClientRect().width > 0 && legendTexts.length === 2 &&
                  legendTexts.every((t) => inside(t.getBBox(), legend.viewBox.baseVal)),
          axes: panels.map((v) => [...v.querySelectorAll('text')].filter((t) =>
            inside(t.getBoundingClientRect(), v.getBoundingClientRect())).map((t) => t.textContent)),
        };"""

    def test_narrow_views_keep_what_tells_a_reader_what_they_show(self):
        self.maxDiff = None
        self.run_series()
        try:
            for width in (360, 550):
                with self.subTest(width=width):
                    resized(self.driver, lambda: self.driver.set_window_size(width, 800), width, "the narrow window")
                    self.assertEqual(self.driver.execute_script(self.NARROW_VIEWS), {
                        "caption": [True, True],
                        "titles": ["KOSTREL.J-41 Gauss coefficients and their 95% bands",
                                   "demonstration table SCH_coeff_J-41.inp \u00b7 381 epochs, 0\u20131900 AD"],
                        "legend": True,
                        "axes": [["epoch (years AD)", "coefficient (nT)"]] * 9,
                    })
        finally:
            self.driver.set_window_size(1100, 1500)

    def test_the_keyboard_alone_runs_a_series(self):
        self.element("series-from").click()
        # Enter in a field submits its form.
        self.answer("series", lambda: self.element("series-from").send_keys("\n"), "the series")
        self.assertEqual(self.download("csv-download"),
                         self.programs.series_output(self.bundled, "SCH_coeff_J-41.inp", []))

    def axe_violations(self):
        """axe-core's violations on the page as it is."""
        with open(ARGS.axe, encoding="utf-8") as f:
            self.driver.execute_script(f.read())
        found = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            axe.run(document, {resultTypes: ["violations"]}).then(
              (r) => done(r.violations.map((v) => v.id + ": " + v.nodes.map((n) => n.target.join(" ")).join(", "))),
              (e) => done(["axe-core failed: " + e]));""")
        return found

    def test_axe_core_finds_nothing_in_four_states(self):
        if not ARGS.axe:
            self.skipTest("no --axe axe.min.js")
        found = {"the first view": self.axe_violations()}
        self.evaluate("1500")
        found["after an epoch"] = self.axe_violations()
        self.run_series()
        found["after a series"] = self.axe_violations()
        self.evaluate("abc")
        self.assertNotEqual(self.message(), "")
        found["after an error"] = self.axe_violations()
        self.assertEqual(found, {"the first view": [], "after an epoch": [], "after a series": [],
                                 "after an error": []})

    def test_z_picture_of_the_page(self):
        self.evaluate("1500")
        self.run_series()
        self.driver.execute_script("window.scrollTo(0, 0);")
        height = self.driver.execute_script("return document.documentElement.scrollHeight;")
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png", "captureBeyondViewport": True,
                                                                      "clip": {"x": 0, "y": 0, "width": 1100,
                                                                               "height": height, "scale": 0.6}})
        with open(os.path.join(os.path.dirname(os.path.abspath(ARGS.page)), "kostrel-page.png"), "wb") as f:
            f.write(base64.b64decode(shot["data"]))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--linux-build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--axe", help="axe-core's axe.min.js")
    parser.add_argument("--cases", help="the shared cases' folder (default: tests/conformance of --source)")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
