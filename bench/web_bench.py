#!/usr/bin/env python3
"""The page's speed in headless Chromium, and the WebAssembly evaluate
beside the native one.

Prints: the time from loading kostrel.html (from file://) to ready (the
evaluate button enabled), one epoch (typed, evaluated, its table and
report shown), a series of 100,001 epochs (0 to 1900 AD, step 0.019) with
its table, CSV, JSON and figure shown, each the median of several runs;
then the library's bulk evaluate in ns per epoch as WebAssembly (node) and
natively (bench/web_evaluate.cc in both builds).

  python3 bench/web_bench.py [--web-build build/web] [--linux-build build/release]

Needs the web and release builds, Debian's chromium-headless-shell,
chromium-driver, python3-selenium, and node.
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from page_test import start_browser  # noqa: E402  the tests' browser, flags and all


def wait_ready(driver):
    end = time.time() + 30
    while not driver.execute_script("return !document.getElementById('evaluate').disabled;"):
        if time.time() > end:
            raise RuntimeError("the page did not get ready")
        time.sleep(0.005)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web-build", default=os.path.join(ROOT, "build", "web"))
    parser.add_argument("--linux-build", default=os.path.join(ROOT, "build", "release"))
    args = parser.parse_args()
    url = "file://" + os.path.abspath(os.path.join(args.web_build, "kostrel.html"))
    driver = start_browser()
    try:
        ready = []
        for _ in range(7):
            driver.get(url)
            wait_ready(driver)
            ready.append(driver.execute_script("return performance.getEntriesByName('kostrel-ready')[0].startTime;"))
        one = driver.execute_script("""
            const epoch = document.getElementById('epoch'), button = document.getElementById('evaluate');
            const times = [];
            for (let i = 0; i < 200; ++i) {
              epoch.value = String(1000 + i * 0.5);
              const t0 = performance.now();
              button.click();
              document.getElementById('report').getBoundingClientRect();  // laid out
              times.push(performance.now() - t0);
            }
            times.sort((a, b) => a - b);
            return times[100];""")
        series = []
        for _ in range(3):
            series.append(driver.execute_async_script("""
                const done = arguments[arguments.length - 1];
                const set = (id, v) => { document.getElementById(id).value = v; };
                set('series-from', '0'); set('series-to', '1900'); set('series-step', '0.019');
                set('samples-text', '');
                const summary = document.getElementById('series-summary');
                summary.textContent = '';
                const t0 = performance.now();
                document.getElementById('series-run').click();
                (function wait() {
                  if (summary.textContent === '') { setTimeout(wait, 1); return; }
                  document.getElementById('figure').getBoundingClientRect();
                  const last = (name) => performance.getEntriesByName(name).slice(-1)[0].duration;
                  requestAnimationFrame(() => done([performance.now() - t0, summary.textContent,
                                                    last('kostrel-series-computed'), last('kostrel-series-shown')]));
                })();"""))
    finally:
        driver.quit()
    table = os.path.join(ROOT, "SCH_coeff_J-41.inp")
    wasm = subprocess.run(["node", os.path.join(args.web_build, "web", "web_evaluate.js"), table],
                          capture_output=True, text=True, check=True).stdout.strip()
    native = subprocess.run([os.path.join(args.linux_build, "bench", "web_evaluate"), table],
                            capture_output=True, text=True, check=True).stdout.strip()
    print(f"page load to ready:                 {statistics.median(ready):8.1f} ms (median of {len(ready)})")
    print(f"one epoch (table and report shown): {one:8.2f} ms (median of 200)")
    print(f"100,001 epochs with the figure:     {statistics.median(t[0] for t in series):8.1f} ms "
          f"(median of {len(series)}; {series[0][1]})")
    print(f"  of which computed (table, CSV, JSON, figure as text): {statistics.median(t[2] for t in series):.1f} ms,"
          f" shown: {statistics.median(t[3] for t in series):.1f} ms")
    print(f"bulk evaluate, WebAssembly (node):  {wasm}")
    print(f"bulk evaluate, native:              {native}")


if __name__ == "__main__":
    main()
