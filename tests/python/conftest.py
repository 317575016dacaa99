"""Fixtures shared by the Python module's tests (helpers are in support.py)."""

import pytest

import kostrel
from support import BUNDLED_TABLE


@pytest.fixture(scope="session")
def bundled():
    return kostrel.load_table(BUNDLED_TABLE)
