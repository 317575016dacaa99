"""examples/plot_series.py draws a picture that is neither empty nor blank."""

import subprocess
import sys

import pytest

from support import BUNDLED_TABLE, SOURCE_DIR


def test_plot_series(tmp_path):
    image = pytest.importorskip("matplotlib.image")
    output = tmp_path / "series.png"
    subprocess.run([sys.executable, SOURCE_DIR / "examples" / "plot_series.py", "--table", BUNDLED_TABLE,
                    "--title-note", "made-up demonstration data", output], check=True)
    pixels = image.imread(output)
    assert pixels.shape[:2] == (850, 1100)
    assert pixels[..., :3].std() > 0.1
