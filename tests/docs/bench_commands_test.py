#!/usr/bin/env python3
"""Every benchmark command that the README and the guides in docs/ give runs as
written, from the source folder, on the release build in build/release: each
inline `command` or line of a code block that starts a program and names a
benchmark (bench/ or tools/bench.sh) is run with bash, on a few epochs
(KOSTREL_BENCH_EPOCHS, or the arguments given below), and must end with status 0.
A documented command that the table below does not know fails the test, so that a
new one is run here too.

  bench_commands_test.py SOURCE_DIR BINARY_DIR
Skipped (77) when BINARY_DIR is not SOURCE_DIR/build/release, the build the
commands name.
"""

import os
import pathlib
import re
import subprocess
import sys

SOURCE_DIR = pathlib.Path(sys.argv[1]).resolve()
BINARY_DIR = pathlib.Path(sys.argv[2]).resolve()

# Each documented command: what is appended to make it short (its own
# size arguments), or None for a command left to its own test.
COMMANDS = {
    "bash bench/callgrind_compare.sh": "",
    "build/release/bench/kostrel_bench": " --benchmark_min_time=0.0001",
    "taskset -c 1 build/release/bench/kostrel_bench --benchmark_filter=series": " --benchmark_min_time=0.0001",
    "taskset -c 1 build/release/bench/kostrel_bench --benchmark_filter='bundled|per_epoch|series_evaluate'"
    " --benchmark_repetitions=3": " --benchmark_min_time=0.0001",
    "build/release/bench/series_tool_vs_bulk build/release/kostrel-series/kostrel-series SCH_coeff_J-41.inp": " 1",
    "python3 bench/series_threads_bench.py": " build/release/kostrel-series/kostrel-series 1",
    "bash tools/bench.sh python": "",
    "PYTHONPATH=build/release/python /usr/bin/python3 bench/python_bench.py": "",
    "bash tools/bench.sh r": "",
    "bash tools/bench.sh octave": "",
    "build/release/bench/web_evaluate SCH_coeff_J-41.inp": "",
    # The page's benchmark starts browsers from the web build; its own test
    # (tests/web/bench_cleanup_test.py) runs it.
    "/usr/bin/python3 bench/web_bench.py": None,
}

STARTS = ("bash ", "python3 ", "/usr/bin/python3 ", "taskset ", "build/", "PYTHONPATH=", "R_LIBS=", "octave-cli ",
          "Rscript ")


def documented():
    """The benchmark commands of README.md and docs/*.md, with where each is."""
    found = {}
    for page in [SOURCE_DIR / "README.md", *sorted((SOURCE_DIR / "docs").glob("*.md"))]:
        text = page.read_text(encoding="utf-8")
        blocks = re.split(r"^\s*```[^\n]*\n", text, flags=re.M)
        for number, part in enumerate(blocks):
            if number % 2:  # inside a fenced block: its lines
                candidates = [line.strip().split("  #")[0].strip() for line in part.split("\n")]
            else:  # prose: its inline code, which may run over a line end
                candidates = [re.sub(r"\s*\n\s*", " ", c) for c in re.findall(r"`([^`]+)`", part)]
            for c in candidates:
                if c.startswith(STARTS) and ("bench/" in c or "tools/bench.sh" in c):
                    found.setdefault(c, page.name)
    return found


def main():
    if BINARY_DIR != SOURCE_DIR / "build" / "release":
        print(f"skipped: the commands name build/release, this build is {BINARY_DIR}")
        return 77
    failures = []
    commands = documented()
    for command, page in commands.items():
        if command not in COMMANDS:
            failures.append(f"{page}: `{command}` is not run by this test (add it to COMMANDS)")
    for command in COMMANDS:
        if command not in commands:
            failures.append(f"`{command}` is no longer documented (take it out of COMMANDS)")
    env = dict(os.environ, KOSTREL_BENCH_EPOCHS="2000")
    env.pop("PYTHONPATH", None)
    for command, page in commands.items():
        extra = COMMANDS.get(command)
        if extra is None:
            continue
        run = subprocess.run(["bash", "-c", command + extra], cwd=SOURCE_DIR, env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=600)
        print(f"{page}: {command}{extra}: status {run.returncode}")
        if run.returncode != 0:
            failures.append(f"{page}: `{command}` (run as `{command}{extra}`) ended with status "
                            f"{run.returncode}:\n{run.stdout[-2000:]}{run.stderr[-2000:]}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
