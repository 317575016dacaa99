#!/usr/bin/env python3
"""The page kostrel.html in headless Chromium, opened from file://.

Its report, CSV and JSON are compared byte for byte with what the Linux
programs (kostrel, kostrel-series of a release build) write for the same
table and inputs, run in scratch folders; a request to anything but the
page itself, data: and blob: URLs fails the test. Also: a bad table's
message, refused epochs and ranges, the figure's nine panels, labels and
the keyboard. The browser's picture of the page is left in the build
folder (kostrel-page.png), for docs/page.md and the README.

  page_test.py --page build/web/kostrel.html --linux-build build/release --source .
"""

import argparse
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

ARGS = None

# The URLs a page from disk may load: itself, and the data: and blob: URLs
# it makes. Anything else is a network request.
LOCAL_SCHEMES = ("file:", "data:", "blob:")


def find_program(names, setting):
    if os.environ.get(setting):
        return os.environ[setting]
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    raise unittest.SkipTest(f"none of {', '.join(names)} is on PATH (or set {setting})")


def start_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = find_program(["chromium-headless-shell", "chromium"], "KOSTREL_CHROMIUM")
    for flag in ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=1100,1500"]:
        options.add_argument(flag)
    # Chromium's sandbox does not start as root; a user's browser keeps it.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"performance": "ALL"})
    driver = webdriver.Chrome(service=Service(find_program(["chromedriver"], "KOSTREL_CHROMEDRIVER")),
                              options=options)
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": ["http://*", "https://*", "ws://*", "wss://*",
                                                              "ftp://*"]})
    return driver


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
        cls.driver.quit()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def setUp(self):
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
        end = time.time() + seconds
        while time.time() < end:
            if condition():
                return
            time.sleep(0.02)
        self.fail(f"timed out waiting for {what}")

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

    def scratch_file(self, name, data):
        path = os.path.join(self.scratch, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def use_table(self, path):
        before = self.element("table-name").text
        self.element("table-file").send_keys(path)
        name = os.path.basename(path)
        self.wait_for(lambda: self.element("table-name").text == name or self.message() != "" and
                      self.element("table-name").text == before, "the table to be read")

    def evaluate(self, answer):
        self.set_text("epoch", answer)
        self.element("evaluate").click()

    def run_series(self):
        self.driver.execute_script("document.getElementById('series-summary').textContent = '';"
                                   "document.getElementById('message').textContent = '';")
        self.element("series-run").click()
        self.wait_for(lambda: self.message() != "" or self.element("series-summary").text != "", "the series")

    # ---- one epoch ------------------------------------------------------

    # Answers the program takes, fractional and edge epochs among them.
    EPOCHS = ["1500", "0", "1900", "1502.5", "0.1", "1899.99", "1.5d3", "1.5+3", "5-1", ".5", "-0", "1234.56789",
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
        cases = [
            ("2000", "E0001: epoch 2000 is outside 0..1900 AD", b"Time is between 0 and 1900 AD"),
            ("-1", "E0001: epoch -1 is outside 0..1900 AD", b"Time is between 0 and 1900 AD"),
            ("1900.0000001", "E0001: epoch 1900.0000001 is outside 0..1900 AD", b"Time is between 0 and 1900 AD"),
            ("abc", "F6103: invalid number 'abc'", None),
            ("1E400", "F6102: number overflow '1E400'", None),
            ("0*5", "F6502: repeat count is zero '0*5'", None),
            ("", "F6501: end of file during read", None),  # a blank line: the value is still to come
        ]
        self.evaluate("1250")
        report = self.download("report-download")
        for answer, page_says, program_says in cases:
            with self.subTest(epoch=answer):
                self.evaluate(answer)
                self.assertEqual(self.message(), page_says)
                # The page keeps the last report; the program refuses too.
                self.assertEqual(self.download("report-download"), report)
                if program_says is not None:
                    status, console, _ = self.programs.report(self.bundled, answer)
                    self.assertIn(program_says, console)
                else:
                    status, _, _ = self.programs.report(self.bundled, answer)
                    self.assertNotEqual(status, 0)

    def test_enter_in_the_epoch_field_evaluates(self):
        field = self.element("epoch")
        field.clear()
        field.send_keys("1250\n")
        self.wait_for(lambda: "Time:  1250.0AD" in self.element("report").text, "the report of 1250")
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
                self.driver.execute_script("document.getElementById('table-file').value = '';")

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
        self.assertEqual([c.text for c in self.driver.find_elements(By.CSS_SELECTOR, "#series-table thead th")][:2],
                         ["epoch", "g00"])

    def test_refused_series_say_why(self):
        cases = [
            (("2000", "1900", "5", "", ""), "from: 2000 is outside 0..1900 AD"),
            (("0", "x", "5", "", ""), "to: 'x' is not a number"),
            (("0", "1900", "0", "", ""), "step: 0 is not above 0"),
            (("1000", "500", "5", "", ""), "from 1000 is above to 500"),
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
                self.element("series-run").click()
                self.wait_for(lambda: self.message() != "", "the message")
                self.assertEqual(self.message(), says)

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

    # ---- for every user -------------------------------------------------

    def test_every_control_has_a_label_and_ids_are_stable(self):
        for id_ in ["table-file", "epoch", "evaluate", "coefficients", "report", "report-download", "series-from",
                    "series-to", "series-step", "samples-file", "samples-text", "samples-column", "series-run",
                    "series-table", "csv-download", "json-download", "figure", "svg-download", "message"]:
            self.assertEqual(len(self.driver.find_elements(By.ID, id_)), 1, id_)
        unlabelled = self.driver.execute_script("""
            return [...document.querySelectorAll('input, textarea, button, select')].filter((e) =>
              !(e.labels && e.labels.length) && !e.textContent.trim() && !e.getAttribute('aria-label')).map((e) => e.id);""")
        self.assertEqual(unlabelled, [])
        for id_ in ["report-download", "csv-download", "json-download", "svg-download"]:
            self.assertEqual(self.element(id_).tag_name, "a")
            self.assertTrue(self.element(id_).get_attribute("download"))

    def test_a_narrow_window_needs_no_sideways_scrolling(self):
        self.evaluate("1500")
        self.run_series()
        try:
            self.driver.set_window_size(360, 800)  # a phone, or 1100 pixels at 300% zoom
            self.wait_for(lambda: self.driver.execute_script("return window.innerWidth;") <= 400, "the narrow window")
            widths = self.driver.execute_script(
                "return [document.documentElement.scrollWidth, window.innerWidth];")
            self.assertLessEqual(widths[0], widths[1])
        finally:
            self.driver.set_window_size(1100, 1500)

    def test_the_keyboard_alone_runs_a_series(self):
        self.element("series-from").click()
        self.element("series-from").send_keys("\n")  # Enter in a field submits its form
        self.wait_for(lambda: self.element("csv-download").get_attribute("href"), "the series")
        self.assertEqual(self.download("csv-download"),
                         self.programs.series_output(self.bundled, "SCH_coeff_J-41.inp", []))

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
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
