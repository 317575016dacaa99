#!/usr/bin/env python3
"""bench/web_bench.py leaves nothing of its browser running.

Runs the page's benchmark as documented, with a mark of this run in its
environment, which chromedriver and every process of the browser inherit;
when the benchmark has ended, no process that carries the mark may remain
(one re-parented to init is found as well as one of its process group).
Those found are killed, and the test fails naming them.

  bench_cleanup_test.py --source . --web-build build/web --linux-build build/release
"""

import argparse
import os
import signal
import subprocess
import sys
import time

MARK = "KOSTREL_BENCH_RUN"


def marked(value):
    """The processes, not zombies, whose environment holds MARK=value: pid and command line."""
    wanted = f"{MARK}={value}".encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) == os.getpid():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                environ = f.read().split(b"\0")
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            continue
        if wanted in environ and stat[stat.rindex(")") + 2] != "Z":
            found.append((int(entry), command[:120]))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--web-build", required=True)
    parser.add_argument("--linux-build", required=True)
    args = parser.parse_args()
    value = f"{os.getpid()}-{time.time_ns()}"
    run = subprocess.run([sys.executable, os.path.join(args.source, "bench", "web_bench.py"),
                          "--web-build", args.web_build, "--linux-build", args.linux_build],
                         env=dict(os.environ, **{MARK: value}), capture_output=True, text=True, timeout=280)
    print(run.stdout, end="")
    left = marked(value)
    for pid, _ in left:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    failed = False
    if run.returncode != 0:
        print(f"bench/web_bench.py failed ({run.returncode}):\n{run.stderr}", file=sys.stderr)
        failed = True
    if left:
        print("bench/web_bench.py left these running:\n" + "\n".join(f"  {pid} {cmd}" for pid, cmd in left),
              file=sys.stderr)
        failed = True
    if not failed:
        print("nothing of the benchmark's browser is left")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
