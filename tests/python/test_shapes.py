"""evaluate takes a number or an array-like of any shape, dtype and strides."""

import numpy as np
import pytest


def bits(a):
    return np.ascontiguousarray(a).view(np.uint64)


# epochs, the shape of each of gh and egh
SHAPES = [
    (1502.5, (9,)),
    (1500, (9,)),
    (np.float64(12.5), (9,)),
    (np.array(12.5), (9,)),
    ([0.0, 1900.0], (2, 9)),
    (np.linspace(0, 1900, 7), (7, 9)),
    (np.linspace(0, 1900, 6).reshape(2, 3), (2, 3, 9)),
    (np.linspace(0, 1900, 24).reshape(2, 3, 4), (2, 3, 4, 9)),
    ([[1.0], [2.0]], (2, 1, 9)),
    (np.array([]), (0, 9)),
    ([], (0, 9)),
    (np.empty((3, 0)), (3, 0, 9)),
]


@pytest.mark.parametrize("epochs, shape", SHAPES)
def test_shape_is_epochs_shape_and_9(bundled, epochs, shape):
    gh, egh = bundled.evaluate(epochs)
    assert (gh.shape, egh.shape) == (shape, shape)
    assert (gh.dtype, egh.dtype) == (np.float64, np.float64)


@pytest.mark.parametrize("epochs, shape", SHAPES)
def test_every_entry_is_the_scalar_result(bundled, epochs, shape):
    gh, egh = bundled.evaluate(epochs)
    flat = np.asarray(epochs, dtype=np.float64).reshape(-1)
    for k, epoch in enumerate(flat):
        one_gh, one_egh = bundled.evaluate(float(epoch))
        assert bits(gh.reshape(-1, 9)[k]).tolist() == bits(one_gh).tolist()
        assert bits(egh.reshape(-1, 9)[k]).tolist() == bits(one_egh).tolist()


BASE = np.linspace(0.0, 1900.0, 60).reshape(6, 10)

# A view and the same epochs as a fresh C-ordered float64 array.
VIEWS = [
    BASE[:, ::3],
    BASE[::-2, 1:7],
    BASE.T,
    np.asfortranarray(BASE),
    BASE[2],
    BASE[:, 4],
    np.broadcast_to(np.array([10.0, 20.0]), (3, 2)),
    BASE.astype(np.float32)[::2],
]


@pytest.mark.parametrize("view", VIEWS)
def test_non_contiguous_views(bundled, view):
    gh, egh = bundled.evaluate(view)
    ref_gh, ref_egh = bundled.evaluate(np.array(view, dtype=np.float64, order="C"))
    assert gh.shape == view.shape + (9,)
    np.testing.assert_array_equal(bits(gh), bits(ref_gh))
    np.testing.assert_array_equal(bits(egh), bits(ref_egh))


# Each dtype holds these epochs exactly, so every result is that of the float64 epochs.
EXACT_EPOCHS = [0, 5, 17, 250, 1899, 1900]


@pytest.mark.parametrize("dtype", [np.int16, np.int32, np.int64, np.uint16, np.uint64,
                                   np.float16, np.float32, np.longdouble])
def test_real_dtypes(bundled, dtype):
    epochs = np.array(EXACT_EPOCHS, dtype=dtype)
    gh, egh = bundled.evaluate(epochs)
    ref_gh, ref_egh = bundled.evaluate(np.array(EXACT_EPOCHS, dtype=np.float64))
    np.testing.assert_array_equal(bits(gh), bits(ref_gh))
    np.testing.assert_array_equal(bits(egh), bits(ref_egh))


def test_float32_epoch_is_its_own_double(bundled):
    # 1502.3 in float32 is 1502.300048828125: the epoch evaluated is that value.
    epoch = np.float32(1502.3)
    gh, _ = bundled.evaluate(epoch)
    ref, _ = bundled.evaluate(1502.300048828125)
    assert bits(gh).tolist() == bits(ref).tolist()


def test_results_are_fresh_writable_arrays(bundled):
    epochs = np.array([100.0, 200.0])
    gh, egh = bundled.evaluate(epochs)
    gh[...] = 0.0
    again, _ = bundled.evaluate(epochs)
    assert again[0, 0] != 0.0 and egh.flags.writeable and gh.flags.c_contiguous
