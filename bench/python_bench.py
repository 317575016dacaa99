"""Table.evaluate over 10^6 epochs beside the same model written in plain NumPy.

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_bench.py [TABLE]

The NumPy version is the model's interpolation and error formula in plain
vectorised double arithmetic: its values are the same doubles, its errors
are not (the model's squares keep a 64-bit significand, NumPy's 53 bits).
Both run here, in one process, on the same epochs; the best of a few runs
of each is printed side by side, kostrel on one thread and on as many as
this process may use (its default).
"""

import argparse
import os
import pathlib
import time

import numpy as np

import kostrel

EPOCHS = 10**6
RUNS = 5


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


def best_time(run):
    best = float("inf")
    for _ in range(RUNS):
        start = time.perf_counter()
        result = run()
        best = min(best, time.perf_counter() - start)
    return best, result


def main():
    default = pathlib.Path(__file__).resolve().parent.parent / "SCH_coeff_J-41.inp"
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("table", nargs="?", default=default, type=pathlib.Path)
    table = kostrel.load_table(parser.parse_args().table)
    epochs = np.random.default_rng(41).uniform(0.0, 1900.0, EPOCHS)

    t_one, _ = best_time(lambda: table.evaluate(epochs, threads=1))
    t_kostrel, (gh, egh) = best_time(lambda: table.evaluate(epochs))
    t_numpy, (np_gh, np_egh) = best_time(lambda: numpy_model(table.values, epochs))

    same_gh = np.count_nonzero(gh.view(np.uint64) == np_gh.view(np.uint64))
    same_egh = np.count_nonzero(egh.view(np.uint64) == np_egh.view(np.uint64))
    worst = np.max(np.abs(egh - np_egh) / egh)
    print(f"{EPOCHS} epochs, best of {RUNS} runs, table {table.source}")
    threads = len(os.sched_getaffinity(0))
    print(f"{'':36}{'s':>9}{'ns/epoch':>10}{'/ NumPy':>9}")
    for name, seconds in [("kostrel Table.evaluate, 1 thread", t_one),
                          (f"kostrel Table.evaluate, {threads} threads", t_kostrel),
                          ("plain NumPy (53-bit errors)", t_numpy)]:
        print(f"{name:36}{seconds:9.4f}{seconds / EPOCHS * 1e9:10.1f}{seconds / t_numpy:9.2f}")
    print(f"values identical: {same_gh} of {gh.size}; errors identical: {same_egh} of {egh.size}, "
          f"largest relative difference {worst:.2e}")


if __name__ == "__main__":
    main()
