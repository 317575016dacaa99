"""Helpers of the Python module's tests: the bundled table, the library's
reference values, the epochs and the generated tables they are compared at.

ctest runs the tests with the interpreter the module was built for, the build
tree's module first on PYTHONPATH, and these in the environment:
KOSTREL_SOURCE_DIR, KOSTREL_BUILD_DIR, KOSTREL_PROGRAM (the kostrel program),
KOSTREL_REFERENCE (reference_values.cc: the library's values as hex floats)
and KOSTREL_CMAKE.
"""

import math
import os
import pathlib
import random
import subprocess

import numpy as np

SOURCE_DIR = pathlib.Path(os.environ["KOSTREL_SOURCE_DIR"])
BUNDLED_TABLE = SOURCE_DIR / "SCH_coeff_J-41.inp"


def reference(table_path, epochs):
    """The library's (gh, egh) at each epoch, read back from its hex floats."""
    text = "".join(float(e).hex() + "\n" for e in epochs)
    out = subprocess.run([os.environ["KOSTREL_REFERENCE"], str(table_path)], input=text,
                         capture_output=True, text=True, check=True).stdout
    rows = [[float.fromhex(x) for x in line.split()] for line in out.splitlines()]
    assert len(rows) == len(epochs)
    values = np.array(rows, dtype=np.float64).reshape(len(epochs), 18)
    return values[:, :9], values[:, 9:]


def epoch_sample(seed):
    """Nodes, both ends, a hair inside each end and beside each node, and random epochs."""
    rng = random.Random(seed)
    nodes = [5.0 * i for i in range(381)]
    beside = [math.nextafter(t, -math.inf) for t in nodes[1:]] + \
             [math.nextafter(t, math.inf) for t in nodes[:-1]]
    uniform = [rng.uniform(0.0, 1900.0) for _ in range(2000)]
    decimal = [round(rng.uniform(0.0, 1900.0), 1) for _ in range(500)]
    return np.array(nodes + beside + uniform + decimal)


def generated_table_text(seed):
    """A table of random numbers with the magnitudes of a real one, in varied notations."""
    rng = random.Random(seed)
    forms = ["{:.6f}", "{:.9e}", "{!r}", "{:.3E}"]
    lines = []
    for _ in range(381):
        row = [rng.uniform(25000.0, 40000.0)] + [rng.uniform(-1.0, 1.0) for _ in range(9)]
        row += [rng.uniform(100.0, 900.0)] + [rng.uniform(0.0, 0.05) for _ in range(9)]
        lines.append(" ".join(rng.choice(forms).format(x) for x in row))
    return "\n".join(lines) + "\n"
