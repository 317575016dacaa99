"""An array evaluated on several threads gives what one thread gives, failures included."""

import subprocess
import sys
import threading

import numpy as np
import pytest

import kostrel
import support

# 42000 epochs: five chunks of 8400 on five threads or more.
EPOCHS = np.random.default_rng(7).uniform(0.0, 1900.0, (14000, 3))


@pytest.mark.parametrize("threads", [2, 3, 5, 64, None])
def test_same_bits_as_one_thread(bundled, threads):
    gh, egh = bundled.evaluate(EPOCHS, threads=threads)
    one_gh, one_egh = bundled.evaluate(EPOCHS, threads=1)
    np.testing.assert_array_equal(gh.view(np.uint64), one_gh.view(np.uint64))
    np.testing.assert_array_equal(egh.view(np.uint64), one_egh.view(np.uint64))


@pytest.mark.parametrize("threads", [1, 4])
def test_bad_epoch_in_a_late_chunk_has_its_index_in_the_whole_array(bundled, threads):
    epochs = EPOCHS.copy()
    epochs.flat[40000] = 1900.5
    epochs.flat[40001] = np.nan
    with pytest.raises(kostrel.Error) as info:
        bundled.evaluate(epochs, threads=threads)
    assert (info.value.code, str(info.value)) == ("E0001", "epoch 1900.5 at index 40000 is outside 0..1900 AD")


@pytest.mark.parametrize("threads", [1, 4])
def test_overflow_in_a_late_chunk(threads):
    # Rows 301 and 302 hold 1e200: epochs from 1500 to 1505 AD overflow in a square.
    row = "30000.0 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 0.5 100.0 0.01 0.01 0.01 0.01 0.01 0.01 0.01 0.01 0.01"
    lines = [row] * 381
    lines[300] = lines[301] = "1e200 " + " ".join(row.split()[1:])
    t = kostrel.parse_table("\n".join(lines))
    epochs = np.full(5 * 8192, 100.0)
    epochs[30000], epochs[35000] = 1502.5, 1501.0
    with pytest.raises(kostrel.Error) as info:
        t.evaluate(epochs, threads=threads)
    assert (info.value.code, str(info.value)) == (
        "M6203", "<text>: at epoch 1502.5 at index 30000 a square in the error formula exceeds the largest double "
                 "(M6203)")


@pytest.mark.parametrize("count, threads", [
    (42001, 5),                    # chunks that do not divide evenly
    (8191, 2), (8192, 2), (8193, 2),  # one chunk's size and either side of it
    (16383, 2), (16385, 2),
    (131073, 1), (262145, 2),      # a signal block and one more epoch
    (1, 4), (2, 64),
])
def test_counts_that_do_not_divide_evenly(bundled, count, threads):
    epochs = np.random.default_rng(count).uniform(0.0, 1900.0, count)
    gh, egh = bundled.evaluate(epochs, threads=threads)
    ref_gh, ref_egh = support.reference(support.BUNDLED_TABLE, epochs)
    np.testing.assert_array_equal(gh.view(np.uint64), ref_gh.view(np.uint64))
    np.testing.assert_array_equal(egh.view(np.uint64), ref_egh.view(np.uint64))


@pytest.mark.parametrize("threads, kind, message", [
    (0, ValueError, "threads must be at least 1, not 0"),
    (-2, ValueError, "threads must be at least 1, not -2"),
    (-2**70, ValueError, "threads must be at least 1, not -1180591620717411303424"),
    ("2", TypeError, "threads must be an integer or None, not str"),
    (1.5, TypeError, "threads must be an integer or None, not float"),
    (True, TypeError, "threads must be an integer or None, not bool"),
])
def test_thread_count_at_least_one(bundled, threads, kind, message):
    with pytest.raises(kind) as info:
        bundled.evaluate([1.0], threads=threads)
    assert str(info.value) == message


def test_numpy_integers_and_huge_counts_are_thread_counts(bundled):
    gh, _ = bundled.evaluate(EPOCHS, threads=np.int64(3))
    big, _ = bundled.evaluate(EPOCHS, threads=2**70)
    np.testing.assert_array_equal(gh.view(np.uint64), big.view(np.uint64))


def test_epochs_changed_by_another_thread_give_values_or_an_error(bundled):
    epochs = np.full(200_000, 1000.0)
    stop = threading.Event()

    def flip():
        bad = [np.nan, -1e300, 1e300, 1000.0]
        i = 0
        while not stop.is_set():
            epochs[(i * 7919) % epochs.size] = bad[i % 4]
            i += 1

    flipper = threading.Thread(target=flip)
    flipper.start()
    try:
        for _ in range(20):
            try:
                bundled.evaluate(epochs, threads=2)
            except kostrel.Error as e:
                assert e.code == "E0001"
    finally:
        stop.set()
        flipper.join()


INTERRUPT = """
import os, signal, sys, threading, time
import numpy as np, kostrel
t = kostrel.load_table(sys.argv[1])
epochs = np.random.default_rng(1).uniform(0.0, 1900.0, 2_000_000)
start = time.perf_counter(); t.evaluate(epochs, threads=1); full = time.perf_counter() - start
def fire():
    time.sleep(full * 0.1)
    os.kill(os.getpid(), signal.SIGINT)
threading.Thread(target=fire).start()
try:
    t.evaluate(epochs, threads=int(sys.argv[2]))
    print("finished")
except KeyboardInterrupt:
    print("interrupted")
"""


@pytest.mark.parametrize("threads", [1, 2])
def test_ctrl_c_stops_a_long_call_soon(threads):
    out = subprocess.run([sys.executable, "-c", INTERRUPT, str(support.BUNDLED_TABLE), str(threads)],
                         capture_output=True, text=True, check=True).stdout.split()
    # The signal comes at a tenth of one thread's whole call: the call ends
    # at the next block with KeyboardInterrupt instead of finishing.
    assert out == ["interrupted"]
