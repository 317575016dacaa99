"""examples/plot_series.py draws kostrel.plot's picture: neither empty nor blank, of the
figure's size, and the same bytes twice."""

import subprocess
import sys

import pytest

from support import BUNDLED_TABLE, SOURCE_DIR


def test_plot_series(tmp_path):
    image = pytest.importorskip("matplotlib.image")
    pytest.importorskip("pandas")
    outputs = [tmp_path / "series.png", tmp_path / "again.png"]
    for output in outputs:
        subprocess.run([sys.executable, SOURCE_DIR / "examples" / "plot_series.py", "--table", BUNDLED_TABLE,
                        "--title", "made-up demonstration data", output], check=True)
    pixels = image.imread(outputs[0])
    assert pixels.shape[:2] == (746, 1000)
    assert pixels[..., :3].std() > 0.1
    assert outputs[0].read_bytes() == outputs[1].read_bytes()
