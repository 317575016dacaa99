"""Act on the page, then wait for the page's answer to that act.

The page counts its answers by kind on <html>: data-answers-table (a table
read or refused), data-answers-epoch (an epoch evaluated or refused) and
data-answers-series (a series shown, refused or cancelled). The count is
read before the act and must move after it: the answer waited for is the
act's own, never one that may have been there before. The same helper for
the tests in Firefox: page_answers.mjs.

  answer(driver, "table", lambda: field.send_keys(path), "the table to be read")

A window made narrower is waited for the same way: resized() clears a mark
that the window's own resize event sets, acts, and waits for the mark.
"""

import time

KINDS = ("table", "epoch", "series")


def answers(driver, kind):
    """How many answers of this kind the page has given."""
    if kind not in KINDS:
        raise ValueError(f"the page gives no answers of the kind {kind!r}")
    return int(driver.execute_script(
        "return document.documentElement.getAttribute(arguments[0]) || '0';", "data-answers-" + kind))


def wait_for(condition, what, seconds=20):
    """Polls condition until it holds; an AssertionError naming what after seconds."""
    end = time.monotonic() + seconds
    while True:
        if condition():
            return
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.02)


def answer(driver, kind, act, what, seconds=20):
    """Runs act() and waits until the page has given an answer of this kind after it."""
    before = answers(driver, kind)
    act()
    wait_for(lambda: answers(driver, kind) > before, what, seconds)


# Clears the mark of the last resize event; the listener that sets it, once.
CLEAR_RESIZED = """
    window.kostrelResized = null;
    if (!window.kostrelResizeHeard) {
      window.kostrelResizeHeard = true;
      addEventListener('resize', () => { window.kostrelResized = innerWidth; });
    }"""


def resized(driver, act, width, what, seconds=20):
    """Runs act(), which makes the window at most width wide, and waits for a resize event after it that
    gives such a width."""
    driver.execute_script(CLEAR_RESIZED)
    act()
    wait_for(lambda: (driver.execute_script("return window.kostrelResized;") or width + 1) <= width, what, seconds)
