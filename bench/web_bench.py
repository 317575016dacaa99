#!/usr/bin/env python3
"""The page's speed in headless Chromium, and the WebAssembly evaluate
beside the native one.

Prints: the time from loading kostrel.html (from file://) to ready (the
evaluate button enabled), one epoch (typed, evaluated, its table and
report shown), a series of 100,001 epochs (0 to 1900 AD, step 0.019) with
its table, CSV, JSON and figure shown, each the median of several runs,
beside kostrel-series making the same CSV, JSON and plot; the browser's
memory (PSS of its processes) before, during and after a series of
1,000,000 epochs, beside the size of its largest download; then the
library's bulk evaluate in ns per epoch as WebAssembly (node) and natively
(bench/web_evaluate.cc in both builds).

  python3 bench/web_bench.py [--web-build build/web] [--linux-build build/release]

Needs the web and release builds, Debian's chromium-headless-shell,
chromium-driver, python3-selenium, and node.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from chromium_browser import end_browser, start_browser  # noqa: E402  the tests' browser, flags and all


def wait_ready(driver):
    end = time.time() + 30
    while not driver.execute_script("return !document.getElementById('evaluate').disabled;"):
        if time.time() > end:
            raise RuntimeError("the page did not get ready")
        time.sleep(0.005)


def run_series(driver, step, start="0"):
    """One range series from the page: [ms until shown, summary, computed, shown]."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const set = (id, v) => { document.getElementById(id).value = v; };
        set('series-from', arguments[1]); set('series-to', '1900'); set('series-step', arguments[0]);
        set('samples-text', '');
        const summary = document.getElementById('series-summary');
        // The page's count of series answered (tests/web/page_answers.py), moved by this one.
        const answers = () => Number(document.documentElement.dataset.answersSeries || 0);
        const before = answers();
        const t0 = performance.now();
        document.getElementById('series-run').click();
        (function wait() {
          if (answers() === before) { setTimeout(wait, 1); return; }
          document.getElementById('figure').getBoundingClientRect();
          const last = (name) => performance.getEntriesByName(name).slice(-1)[0].duration;
          requestAnimationFrame(() => done([performance.now() - t0, summary.textContent,
                                            last('kostrel-series-computed'), last('kostrel-series-shown')]));
        })();""", step, start)


def process_tree(root):
    """The pids of root and all its descendants."""
    children = {}
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                with open(f"/proc/{pid}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(pid))
            except OSError:
                pass
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def pss_bytes(root):
    """The proportional set size of the processes under root, in bytes."""
    total = 0
    for pid in process_tree(root):
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1]) * 1024
        except OSError:
            pass
    return total


def measure_memory(driver, url):
    """The browser's memory around a series of 1,000,000 epochs, sampled as it runs."""
    driver.get(url)
    wait_ready(driver)
    root = driver.service.process.pid
    time.sleep(0.5)
    before = pss_bytes(root)
    peak = [before]
    running = [True]

    def sample():
        while running[0]:
            peak[0] = max(peak[0], pss_bytes(root))
            time.sleep(0.05)

    sampler = threading.Thread(target=sample)
    sampler.start()
    try:
        run_series(driver, "0.0019", "0.0019")
    finally:
        running[0] = False
        sampler.join()
    time.sleep(1)
    after = pss_bytes(root)
    sizes = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        Promise.all(['csv-download', 'json-download', 'svg-download'].map((id) =>
          fetch(document.getElementById(id).href).then((r) => r.blob()).then((b) => b.size))).then(done);""")
    return {"before": before, "peak": max(peak[0], after), "after": after, "largest": max(sizes),
            "downloads": sum(sizes)}


def native_series(build, table):
    """kostrel-series over the same range: CSV with the plot, then JSON, in ms (median of 3)."""
    tool = os.path.join(build, "kostrel-series", "kostrel-series")
    times = []
    with tempfile.TemporaryDirectory() as d:
        for _ in range(3):
            t0 = time.perf_counter()
            for extra in (["--plot", os.path.join(d, "figure.svg")], ["--format", "json"]):
                with open(os.path.join(d, "out"), "wb") as out:
                    subprocess.run([tool, "--table", table, "--from", "0", "--to", "1900", "--step", "0.019",
                                    "--threads", "1"] + extra, stdout=out, check=True)
            times.append((time.perf_counter() - t0) * 1000)
    return statistics.median(times)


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
        series = [run_series(driver, "0.019") for _ in range(3)]
        memory = measure_memory(driver, url)
    finally:
        # The browser and all it started, as one process group: quit alone
        # leaves some of them running.
        left = end_browser(driver)
    if left:
        raise RuntimeError(f"the browser's process group outlived the benchmark: {left}")
    table = os.path.join(ROOT, "SCH_coeff_J-41.inp")
    native = native_series(args.linux_build, table)
    wasm = subprocess.run(["node", os.path.join(args.web_build, "web", "web_evaluate.js"), table],
                          capture_output=True, text=True, check=True).stdout.strip()
    native_bulk = subprocess.run([os.path.join(args.linux_build, "bench", "web_evaluate"), table],
                                 capture_output=True, text=True, check=True).stdout.strip()
    print(f"page load to ready:                 {statistics.median(ready):8.1f} ms (median of {len(ready)})")
    print(f"one epoch (table and report shown): {one:8.2f} ms (median of 200)")
    print(f"100,001 epochs with the figure:     {statistics.median(t[0] for t in series):8.1f} ms "
          f"(median of {len(series)}; {series[0][1]})")
    print(f"  of which computed (in the workers: CSV, JSON, figure): {statistics.median(t[2] for t in series):.1f} ms,"
          f" shown: {statistics.median(t[3] for t in series):.1f} ms")
    page_ms = statistics.median(t[0] for t in series)
    print(f"the same with kostrel-series:       {native:8.1f} ms (median of 3; CSV and plot, then JSON, one thread);"
          f" the page takes {page_ms / native:.2f} times as long")
    print(f"1,000,000 epochs: the largest download (JSON) {memory['largest'] / 2**20:.0f} MiB, all downloads "
          f"{memory['downloads'] / 2**20:.0f} MiB;")
    print(f"  the browser's processes (PSS) {memory['before'] / 2**20:.0f} MiB before, at most "
          f"{memory['peak'] / 2**20:.0f} MiB while computing, {memory['after'] / 2**20:.0f} MiB held after: "
          f"{(memory['after'] - memory['before']) / memory['largest']:.2f} times the largest download held, "
          f"{(memory['peak'] - memory['before']) / memory['largest']:.2f} at the peak")
    print(f"bulk evaluate, WebAssembly (node):  {wasm}")
    print(f"bulk evaluate, native:              {native_bulk}")


if __name__ == "__main__":
    main()
