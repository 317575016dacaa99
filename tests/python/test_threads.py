"""An array evaluated on several threads gives what one thread gives, failures included."""

import numpy as np
import pytest

import kostrel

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
        "M6203", "<text>: at epoch 1502.5 a square in the error formula exceeds the largest double "
                 "(**: OVERFLOW error)")


@pytest.mark.parametrize("threads, kind, message", [
    (0, ValueError, "threads must be at least 1, not 0"),
    (-2, ValueError, "threads must be at least 1, not -2"),
])
def test_thread_count_at_least_one(bundled, threads, kind, message):
    with pytest.raises(kind) as info:
        bundled.evaluate([1.0], threads=threads)
    assert str(info.value) == message
