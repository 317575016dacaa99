// Act on the page, then wait for the page's answer to that act.
//
// The page counts its answers by kind on <html>: data-answers-table (a table
// read or refused), data-answers-epoch (an epoch evaluated or refused) and
// data-answers-series (a series shown, refused or cancelled). The count is
// read before the act and must move after it: the answer waited for is the
// act's own, never one that may have been there before. The same helper for
// the tests in Chromium: page_answers.py.
//
//   await answer(page, 'table', () => input.uploadFile(file), 'the table to be read');
//
// A window made narrower is waited for the same way: resized() clears a mark
// that the window's own resize event sets, acts, and waits for the mark.

import assert from 'node:assert/strict';

const KINDS = ['table', 'epoch', 'series'];

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// How many answers of this kind the page has given.
export async function answers(page, kind) {
  if (!KINDS.includes(kind)) throw new Error(`the page gives no answers of the kind '${kind}'`);
  return Number(await page.evaluate((name) => document.documentElement.getAttribute(name) || '0', `data-answers-${kind}`));
}

// Polls condition until it holds; fails naming what after seconds.
export async function waitFor(condition, what, seconds = 20) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    if (await condition()) return;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await sleep(20);
  }
}

// Runs act() and waits until the page has given an answer of this kind after it.
export async function answer(page, kind, act, what, seconds = 20) {
  const before = await answers(page, kind);
  await act();
  await waitFor(async () => (await answers(page, kind)) > before, what, seconds);
}

// Runs act(), which makes the window at most width wide, and waits for a
// resize event after it that gives such a width.
export async function resized(page, act, width, what, seconds = 20) {
  await page.evaluate(() => {
    window.kostrelResized = null;
    if (!window.kostrelResizeHeard) {
      window.kostrelResizeHeard = true;
      addEventListener('resize', () => { window.kostrelResized = innerWidth; });
    }
  });
  await act();
  await waitFor(async () => ((await page.evaluate(() => window.kostrelResized)) ?? width + 1) <= width, what, seconds);
}
