#!/usr/bin/env python3
"""kostrel-series on 16 threads beside itself on one thread.

Writes the 950,001 epochs of `--from 0 --to 1900 --step 0.002` as CSV
(about 330 MB) to /dev/null with `--threads 1` and `--threads 16`, in
interleaved rounds, and prints for each the median wall time, the user and
system time, the processors it kept busy, and the ratio of the medians (the
aim: at most 1/3). The machine's load average before and after is printed
beside them: on a machine that other work keeps busy, the threads get fewer
processors than they ask for. It also checks that both give the same bytes.

Usage: python3 bench/series_threads_bench.py [path/to/kostrel-series] [rounds]
  default: build/release/kostrel-series/kostrel-series, 7 rounds; the
  bundled table SCH_coeff_J-41.inp of the source tree.
"""
import hashlib
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SERIES = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release/kostrel-series/kostrel-series")
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 7
ARGS = ["--table", os.path.join(ROOT, "SCH_coeff_J-41.inp"), "--from", "0", "--to", "1900", "--step", "0.002"]


def run(threads):
    """One run to /dev/null: wall, user and system seconds."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        child = subprocess.Popen([SERIES, *ARGS, "--threads", str(threads)], stdout=null)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"kostrel-series --threads {threads} failed ({status})")
    return wall, usage.ru_utime, usage.ru_stime


def digest(threads):
    out = subprocess.run([SERIES, *ARGS, "--threads", str(threads)], stdout=subprocess.PIPE, check=True).stdout
    return hashlib.sha256(out).hexdigest(), len(out)


def main():
    same = digest(1) == digest(16)
    load_before = os.getloadavg()
    times = {1: [], 16: []}
    for _ in range(ROUNDS):
        for threads in times:
            times[threads].append(run(threads))
    load_after = os.getloadavg()
    print(f"kostrel-series, 950001 epochs to CSV on /dev/null, {ROUNDS} interleaved rounds, "
          f"{os.cpu_count()} processors")
    print(f"load average before {load_before[0]:.1f} (5 min {load_before[1]:.1f}), "
          f"after {load_after[0]:.1f} (5 min {load_after[1]:.1f})")
    medians = {}
    for threads, runs in times.items():
        wall = statistics.median(r[0] for r in runs)
        user = statistics.median(r[1] for r in runs)
        system = statistics.median(r[2] for r in runs)
        busy = statistics.median((r[1] + r[2]) / r[0] for r in runs)
        medians[threads] = wall
        print(f"  --threads {threads:2}: {wall:6.3f} s wall (min {min(r[0] for r in runs):.3f}), "
              f"{user:6.3f} s user, {system:5.3f} s system, {busy:4.1f} processors busy")
    print(f"16 threads / 1 thread: {medians[16] / medians[1]:.3f} (aim: at most 0.333)")
    print("the same bytes on 1 and 16 threads:", "yes" if same else "NO")
    return 0 if same else 1


if __name__ == "__main__":
    sys.exit(main())
