"""Table.evaluate over 10^6 epochs beside the same model written in plain NumPy.

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_bench.py [TABLE]

The NumPy version is the model's interpolation and error formula in plain
vectorised double arithmetic: its values are the same doubles, its errors
are not (the model's squares keep a 64-bit significand, NumPy's 53 bits).
It runs over the whole array at once, and in chunks of 8192 epochs whose
temporaries stay in the caches: the whole-array figure swings with the page
faults of its large temporaries, the chunked one is the fair peer. All run
here, in one process, on the same epochs, in interleaved rounds; the median
of the rounds of each is printed side by side, kostrel on one thread and on
as many as this process may use (its default).
"""

import argparse
import os
import pathlib
import time

import numpy as np

import kostrel

# KOSTREL_BENCH_EPOCHS, when set, gives another count (the documented commands' test runs a few).
EPOCHS = int(os.environ.get("KOSTREL_BENCH_EPOCHS", 10**6))
RUNS = 7
CHUNK = 8192


def numpy_model(values, t):
    """The model at epochs t (years AD) from the (381, 20) table, in plain double arithmetic."""
    row_pos = t / 5.0 + 1.0
    row_index = np.floor(row_pos).astype(np.intp)         # 1..381; 381 only at 1900 AD
    lower = values[row_index - 1]
    upper = values[np.minimum(row_index, 380)]            # row 381 stands alone
    weight = (row_pos - row_index)[:, None]
    c = lower + weight * (upper - lower)                  # the difference rounded first
    v, ev = c[:, 0:1], c[:, 10:11]
    gh = np.empty((len(t), 9))
    gh[:, 0] = c[:, 0]
    gh[:, 1:] = -(c[:, 2:10] * v)
    u, eu = c[:, 1:10], c[:, 11:20]
    egh = np.sqrt((u * u) * (ev * ev) + (eu * eu) * (v * v))
    return gh, egh


def chunked_numpy_model(values, t):
    """numpy_model over chunks of CHUNK epochs, into arrays made once."""
    gh = np.empty((len(t), 9))
    egh = np.empty((len(t), 9))
    for first in range(0, len(t), CHUNK):
        gh[first:first + CHUNK], egh[first:first + CHUNK] = numpy_model(values, t[first:first + CHUNK])
    return gh, egh


def median_times(runs):
    """Each run RUNS times, the runs interleaved: the median seconds and the last result of each."""
    seconds = [[] for _ in runs]
    results = [None] * len(runs)
    for _ in range(RUNS):
        for k, run in enumerate(runs):
            start = time.perf_counter()
            results[k] = run()
            seconds[k].append(time.perf_counter() - start)
    return [sorted(s)[len(s) // 2] for s in seconds], results


def main():
    default = pathlib.Path(__file__).resolve().parent.parent / "SCH_coeff_J-41.inp"
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("table", nargs="?", default=default, type=pathlib.Path)
    table = kostrel.load_table(parser.parse_args().table)
    epochs = np.random.default_rng(41).uniform(0.0, 1900.0, EPOCHS)

    (t_one, t_kostrel, t_chunked, t_numpy), (_, (gh, egh), _, (np_gh, np_egh)) = median_times([
        lambda: table.evaluate(epochs, threads=1),
        lambda: table.evaluate(epochs),
        lambda: chunked_numpy_model(table.values, epochs),
        lambda: numpy_model(table.values, epochs)])

    same_gh = np.count_nonzero(gh.view(np.uint64) == np_gh.view(np.uint64))
    same_egh = np.count_nonzero(egh.view(np.uint64) == np_egh.view(np.uint64))
    worst = np.max(np.abs(egh - np_egh) / egh)
    print(f"{EPOCHS} epochs, median of {RUNS} interleaved rounds, table {table.source}")
    threads = len(os.sched_getaffinity(0))
    print(f"{'':46}{'s':>9}{'ns/epoch':>10}{'/ chunked':>11}")
    for name, seconds in [("kostrel Table.evaluate, 1 thread", t_one),
                          (f"kostrel Table.evaluate, {threads} threads", t_kostrel),
                          (f"plain NumPy, chunks of {CHUNK} (53-bit errors)", t_chunked),
                          ("plain NumPy, whole array (53-bit errors)", t_numpy)]:
        print(f"{name:46}{seconds:9.4f}{seconds / EPOCHS * 1e9:10.1f}{seconds / t_chunked:11.2f}")
    print(f"values identical: {same_gh} of {gh.size}; errors identical: {same_egh} of {egh.size}, "
          f"largest relative difference {worst:.2e}")


if __name__ == "__main__":
    main()
