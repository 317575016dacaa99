// The page kostrel.html in headless Firefox ESR, opened from file://, driven
// by puppeteer-core over WebDriver BiDi (no geckodriver): the downloads equal
// what the Linux programs (kostrel, kostrel-series of a release build) write
// for the same inputs (report, CSV, JSON, SVG; the bundled table and a chosen
// one), refused input leaves every download as it was, the keyboard alone
// reaches the controls in order and runs a series, and axe-core finds no
// violation on the first view, after an epoch, after a series and after an
// error. A request to anything but the page itself and its data: and blob:
// URLs fails the test. Firefox runs in a process group of its own, ended
// with the group; no process of it may remain when the test ends.
//
//   node firefox_test.mjs --page build/web/kostrel.html --linux-build build/release
//        --source . --modules <folder with node_modules>

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { parseArgs } from 'node:util';

import { answer, resized, waitFor } from './page_answers.mjs';
import { bits, pageCases, words } from './shared_cases.mjs';

const { values: args } = parseArgs({
  options: {
    page: { type: 'string' },
    'linux-build': { type: 'string' },
    source: { type: 'string' },
    modules: { type: 'string' },
    firefox: { type: 'string', default: process.env.KOSTREL_FIREFOX || '/usr/bin/firefox-esr' },
    cases: { type: 'string' },
  },
});
for (const name of ['page', 'linux-build', 'source', 'modules']) {
  if (!args[name]) throw new Error(`--${name} is needed`);
}
const require = createRequire(path.join(path.resolve(args.modules), 'package.json'));
const puppeteer = require('puppeteer-core');
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

// The URLs a page from disk may load: itself, and the data: and blob: URLs
// it makes. Anything else is a network request.
const LOCAL = /^(file|data|blob):/;
const TABLE = 'SCH_coeff_J-41.inp';
const bundled = fs.readFileSync(path.join(args.source, TABLE));
const kostrel = path.resolve(args['linux-build'], 'kostrel');
const series = path.resolve(args['linux-build'], 'kostrel-series', 'kostrel-series');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'kostrel-firefox-'));
let runs = 0;

// The Linux programs, each run in a scratch folder of its own with the table.
function folder(files, table = bundled) {
  const d = path.join(scratch, `run${++runs}`);
  fs.mkdirSync(d);
  for (const [name, data] of Object.entries({ [TABLE]: table, ...files })) fs.writeFileSync(path.join(d, name), data);
  return d;
}
function programReport(answer, table = bundled) {
  const d = folder({}, table);
  const r = spawnSync(kostrel, [], { cwd: d, input: `${answer}\n`, timeout: 30000 });
  assert.equal(r.status, 0, `kostrel, answer ${answer}: ${r.stdout}`);
  return fs.readFileSync(path.join(d, 'coeff_kostrel.j-41.dat'));
}
function seriesOutput(options, files = {}, plot = false) {
  const d = folder(files);
  const all = ['--table', TABLE, ...options, ...(plot ? ['--plot', 'figure.svg', '--format', 'none'] : [])];
  const r = spawnSync(series, all, { cwd: d, timeout: 60000, maxBuffer: 1 << 30 });
  assert.equal(r.status, 0, `kostrel-series ${all.join(' ')}: ${r.stderr}`);
  return plot ? fs.readFileSync(path.join(d, 'figure.svg')) : r.stdout;
}

// The processes of a process group that are still running (zombies, whose
// parent has yet to collect them, are gone already).
function groupMembers(group) {
  const members = [];
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(fields[2]) === group && fields[0] !== 'Z') members.push(`${entry} ${stat.slice(0, stat.lastIndexOf(')') + 1)}`);
  }
  return members;
}
function sameBytes(actual, expected, what) {
  if (!Buffer.from(actual).equals(Buffer.from(expected))) {
    let at = 0;
    while (at < actual.length && actual[at] === expected[at]) at++;
    assert.fail(`${what}: ${actual.length} bytes where ${expected.length} were expected, first unlike at byte ${at}: ` +
      `${JSON.stringify(actual.subarray(at, at + 60).toString())} for ${JSON.stringify(expected.subarray(at, at + 60).toString())}`);
  }
}
// The rows of a CSV text (quoted fields, "" for a quote, line ends inside quotes).
function csvRows(csv) {
  const rows = [];
  let row = [], field = '', quoted = false;
  for (let i = 0; i < csv.length; i++) {
    const c = csv[i];
    if (quoted) {
      if (c === '"' && csv[i + 1] === '"') { field += '"'; i++; } else if (c === '"') quoted = false; else field += c;
    } else if (c === '"') quoted = true;
    else if (c === ',') { row.push(field); field = ''; } else if (c === '\n') { row.push(field); rows.push(row); row = []; field = ''; } else field += c;
  }
  if (field !== '' || row.length) { row.push(field); rows.push(row); }
  return rows;
}
function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

let browser;
let group;
let page;
const requests = [];

before(async () => {
  for (const p of [kostrel, series]) fs.accessSync(p, fs.constants.X_OK);
  // puppeteer starts the browser as the leader of a new process group.
  browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: args.firefox,
    headless: true,
    defaultViewport: { width: 1100, height: 1500 },
    extraPrefsFirefox: { 'network.proxy.type': 0, 'browser.safebrowsing.malware.enabled': false,
      'browser.safebrowsing.phishing.enabled': false },
  });
  group = browser.process().pid;
  // Under CTest's limit (600 s): a run that hangs ends Firefox's group too.
  setTimeout(() => {
    process.kill(-group, 'SIGKILL');
    console.error('the test ran for 560 s: Firefox was killed');
    process.exit(1);
  }, 560000).unref();
  page = await browser.newPage();
  page.on('request', (request) => {
    if (!LOCAL.test(request.url())) requests.push(request.url());
  });
});

after(async () => {
  try {
    if (browser) await browser.close();
  } finally {
    if (group) {
      try {
        process.kill(-group, 'SIGKILL');
      } catch (e) {
        if (e.code !== 'ESRCH') throw e;
      }
      let left = groupMembers(group);
      for (let i = 0; i < 250 && left.length; i++) {
        await sleep(20);
        left = groupMembers(group);
      }
      fs.rmSync(scratch, { recursive: true, force: true });
      assert.deepEqual(left, [], "Firefox's process group outlived the test");
      assert.deepEqual(requests, [], 'the page made network requests');
    }
  }
});

// ---- the page --------------------------------------------------------------

const text = (id) => page.$eval(`#${id}`, (e) => e.textContent);
const setValue = (id, value) => page.$eval(`#${id}`, (e, v) => { e.value = v; }, value);

async function open() {
  // A page loaded anew: its Evaluate button starts disabled.
  await page.goto(`file://${path.resolve(args.page)}`);
  await waitFor(() => page.$eval('#evaluate', (e) => !e.disabled), 'the page to be ready');
  assert.deepEqual(requests, [], 'the page made network requests');
}

// The bytes behind a download link, read back through its URL.
async function download(id) {
  const got = await page.$eval(`#${id}`, async (a) => {
    const href = a.getAttribute('href');
    if (!href) return { href };
    const bytes = new Uint8Array(await (await fetch(href)).arrayBuffer());
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return { href, data: btoa(s) };
  });
  assert.match(got.href || '', /^(blob|data):/, `${id} offers nothing`);
  return Buffer.from(got.data, 'base64');
}

async function evaluate(epoch) {
  await setValue('epoch', epoch);
  await answer(page, 'epoch', () => page.click('#evaluate'), `the epoch '${epoch}'`);
}

async function runSeries() {
  await answer(page, 'series', () => page.click('#series-run'), 'the series', 60);
}

async function useTable(file) {
  await answer(page, 'table', async () => (await page.$('#table-file')).uploadFile(file), `the table ${file} to be read`);
}

async function checkSeries(options, files = {}) {
  assert.equal(await text('message'), '');
  const what = `kostrel-series ${options.join(' ')}`;
  sameBytes(await download('csv-download'), seriesOutput(options, files), `the CSV of ${what}`);
  sameBytes(await download('json-download'), seriesOutput([...options, '--format', 'json'], files), `the JSON of ${what}`);
  sameBytes(await download('svg-download'), seriesOutput(options, files, true), `the SVG of ${what}`);
}

// The size and SHA-256 of the bytes behind a download link, read in the
// page: for a download too large to bring out whole.
async function downloadDigest(id) {
  return page.$eval(`#${id}`, async (a) => {
    const b = await (await fetch(a.getAttribute('href'))).arrayBuffer();
    const d = new Uint8Array(await crypto.subtle.digest('SHA-256', b));
    return [b.byteLength, [...d].map((x) => x.toString(16).padStart(2, '0')).join('')];
  });
}

// The series table on the page: its heading row, then each row's cells.
const shownRows = () => page.evaluate(() =>
  [...document.querySelectorAll('#series-table tr')].map((r) => [...r.cells].map((c) => c.textContent)));

// The rules axe-core finds broken on the page.
async function axeViolations() {
  await page.evaluate(axeSource);
  const found = await page.evaluate(async () => {
    const r = await axe.run(document, { resultTypes: ['violations'] });
    return r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  });
  return found;
}

// ---- the checks ------------------------------------------------------------

test('reports are the program\'s', async () => {
  await open();
  for (const answer of ['1500', '0', '1900', '1502.5', '0.1', '1899.99', '1.5d3', '1E-300', '  250  ', '1234.56789']) {
    await evaluate(answer);
    assert.equal(await text('message'), '', answer);
    const report = programReport(answer.trim());
    sameBytes(await download('report-download'), report, answer);
    assert.equal(await text('report'), report.toString(), answer);
  }
});

test('reports of a chosen table are the program\'s', async () => {
  // A table in the number forms of other fitting codes (tools/gen_mixed_table.py).
  const made = path.join(folder({}), 'mixed.inp');
  const r = spawnSync('python3', [path.join(args.source, 'tools', 'gen_mixed_table.py'), made]);
  assert.equal(r.status, 0, `gen_mixed_table.py: ${r.stderr}`);
  const mixed = fs.readFileSync(made);
  await open();
  await useTable(path.join(folder({ [TABLE]: mixed }), TABLE));
  // The same name as the bundled table's: the demonstration label goes.
  assert.equal(await page.$eval('#table-kind', (e) => e.hidden), true);
  assert.equal(await text('table-name'), TABLE);
  assert.equal(await text('message'), '');
  for (const answer of ['1500', '0', '1900', '1502.5', '1234.56789']) {
    await evaluate(answer);
    sameBytes(await download('report-download'), programReport(answer, mixed), answer);
  }
  // A table that ends early is refused with the library's message and changes nothing.
  const before = await download('report-download');
  await useTable(path.join(folder({ 'short.inp': '1 2 3\n' }), 'short.inp'));
  assert.match(await text('message'), /short\.inp/);
  assert.equal(await text('table-name'), TABLE);
  sameBytes(await download('report-download'), before, 'the report after a refused table');
});

test('ranges and sample lists are kostrel-series\'', async () => {
  await open();
  for (const [from, to, step] of [['0', '1900', '5'], ['100', '200', '0.1'], ['1502.5', '1502.5', '1']]) {
    await setValue('series-from', from);
    await setValue('series-to', to);
    await setValue('series-step', step);
    await runSeries();
    await checkSeries(['--from', from, '--to', to, '--step', step]);
  }
  const samples = Buffer.from('\ufeffsample,site,age\r\nA1,"Roma, Forum",1250\r\nA2,"a ""quoted"" name",1502.5\r\n' +
    'A4,Köln,1900\r\n');
  const input = await page.$('#samples-file');
  await input.uploadFile(path.join(folder({ 'samples.csv': samples }), 'samples.csv'));
  await setValue('samples-column', 'age');
  await runSeries();
  await checkSeries(['--epochs', 'samples.csv', '--column', 'age'], { 'samples.csv': samples });
  // The rows shown, their sample fields under their headings: the tool's CSV, 4 places.
  const tool = seriesOutput(['--epochs', 'samples.csv', '--column', 'age', '--decimals', '4'], { 'samples.csv': samples });
  assert.deepEqual(await shownRows(), csvRows(tool.toString()).filter((r) => !r[0].startsWith('#')));
});

test('a long series downloads in full', async () => {
  // 380,001 epochs: a CSV and a JSON of about 90 of the writer's blocks
  // (4096 rows each), more than the 64 pieces that the workers gather into
  // one Blob; each download compared in full with the tool's.
  await open();
  await setValue('series-step', '0.005');
  await runSeries();
  assert.equal(await text('message'), '');
  for (const [id, extra] of [['csv-download', []], ['json-download', ['--format', 'json']]]) {
    const tool = seriesOutput(['--step', '0.005', ...extra]);
    assert.deepEqual(await downloadDigest(id), [tool.length, createHash('sha256').update(tool).digest('hex')], id);
  }
});

test('a sample table of exactly the bound is read whole, one byte more is refused', async () => {
  await open();
  const bound = 64 * 1024 * 1024;
  const head = 'sample,age\nA1,1250\n', tail = 'A2,1500\n';
  for (const [size, says] of [[bound, ''], [bound + 1, 'edge.csv: more than 64 MiB']]) {
    const data = Buffer.from(head + '\n'.repeat(size - head.length - tail.length) + tail);
    assert.equal(data.length, size);
    const d = folder({ 'edge.csv': data });
    await page.click('#samples-clear');
    await (await page.$('#samples-file')).uploadFile(path.join(d, 'edge.csv'));
    await setValue('samples-column', 'age');
    await runSeries();
    assert.equal(await text('message'), says, `${size} bytes`);
    const tool = spawnSync(series, ['--table', TABLE, '--epochs', 'edge.csv', '--column', 'age'], { cwd: d, timeout: 60000 });
    if (says) {
      assert.equal(tool.status, 1);
      assert.match(tool.stderr.toString(), /more than 64 MiB/);
    } else {
      sameBytes(await download('csv-download'), tool.stdout, `the CSV of ${size} bytes`);
    }
    fs.rmSync(d, { recursive: true, force: true });
  }
});

test('refused input says why and changes no download', async () => {
  await open();
  await evaluate('1250');
  const report = await download('report-download');
  await evaluate('abc');
  assert.match(await text('message'), /'abc'/);
  sameBytes(await download('report-download'), report, 'the report after a refused epoch');
  // The program's words that show no text: what was typed before them.
  for (const [typed, says] of [
    ['2*', "Epoch: '2*': end of file during read (F6501)"],
    ['1'.repeat(400), `Epoch: '${'1'.repeat(60)}...': input line too long (F6407)`],
  ]) {
    await evaluate(typed);
    assert.equal(await text('message'), says);
    sameBytes(await download('report-download'), report, `the report after ${typed.slice(0, 10)}`);
  }
  // An empty field is refused with its name first, and changes nothing.
  await evaluate('');
  const said = await text('message');
  assert.match(said, /^epoch\b/i, 'an empty epoch');
  sameBytes(await download('report-download'), report, 'the report after an empty epoch');
  // From, To and Step by the rule of a typed number, as kostrel-series reads
  // --from, --to and --step; the Epoch box's comma advice only where it gives
  // a number, and not for two epochs.
  const option = { 'series-from': '--from', 'series-to': '--to', 'series-step': '--step' };
  for (const [id, typed, says] of [
    ['series-from', '1500-1600', "From: '1500-1600' looks like a range; as a number it would be 1500e-1600 (an exponent " +
      'without its letter), which is not taken here: type its two ends (From 1500, To 1600) or its midpoint as one ' +
      'epoch (1550)'],
    ['series-step', '1.5+3', "Step: '1.5+3' has an exponent without its letter; type 1.5e+3"],
    ['series-to', '1500,1600', "To: '1500,1600' has a comma, which is not taken here"],
    ['series-step', '0,5', "Step: '0,5' has a comma; for a decimal point type 0.5"],
  ]) {
    for (const [other, value] of [['series-from', '0'], ['series-to', '1900'], ['series-step', '5']]) {
      await setValue(other, other === id ? typed : value);
    }
    await runSeries();
    assert.equal(await text('message'), says);
    const tool = spawnSync(series, ['--table', path.join(args.source, TABLE), option[id], typed], { timeout: 60000 });
    assert.equal(tool.status, 2, `kostrel-series ${option[id]} ${typed}`);
  }
  for (const [typed, says] of [
    ['1500,1600', "Epoch: '1500,1600' has a comma, which ends a number here (it would be read as 1500); type one epoch"],
    ['1.5e3,1600', "Epoch: '1.5e3,1600' has a comma, which ends a number here (it would be read as 1.5e3); type one epoch"],
    ['1502,5', "Epoch: '1502,5' has a comma, which ends a number here (it would be read as 1502); for a decimal point " +
      'type 1502.5'],
  ]) {
    await evaluate(typed);
    assert.equal(await text('message'), says);
    sameBytes(await download('report-download'), report, `the report after ${typed}`);
  }
  for (const [id, name] of [['series-from', /^from\b/i], ['series-to', /^to\b/i], ['series-step', /^step\b/i]]) {
    await setValue('series-from', '0');
    await setValue('series-to', '1900');
    await setValue('series-step', '5');
    await runSeries();
    const csv = await download('csv-download');
    await setValue(id, '');
    await runSeries();
    const said = await text('message');
    assert.match(said, name, `an empty ${id}`);
    sameBytes(await download('csv-download'), csv, `the CSV after an empty ${id}`);
  }
});

test('the shared cases of the page\'s fields and files', async () => {
  // tests/conformance/cases.tsv, the cases every front end tries: those of
  // the page's fields and files (shared_cases.mjs).
  const folder = path.resolve(args.cases || path.join(args.source, 'tests', 'conformance'));
  const cases = pageCases(folder);
  assert.ok(cases.length > 20, `${cases.length} cases`);
  await open();
  const failed = [];
  for (const c of cases) {
    try {
      await tryCase(folder, c);
    } catch (e) {
      failed.push(`${c.where} ${c.kind} ${JSON.stringify(c.text)}: ${e.message}`);
    }
  }
  assert.deepEqual(failed, []);
});

async function tryCase(folder, c) {
  const fault = Array.isArray(c.outcome) ? null : c.outcome;
  const series = async ({ f = '0', t = '1900', s = '5', file = null, column = '' } = {}) => {
    await page.click('#samples-clear');
    await setValue('series-from', f);
    await setValue('series-to', t);
    await setValue('series-step', s);
    if (file) {
      await (await page.$('#samples-file')).uploadFile(path.join(folder, 'files', file));
      await setValue('samples-column', column);
    }
    await runSeries();
    if (fault) return text('message');
    assert.equal(await text('message'), '');
    const rows = csvRows((await download('csv-download')).toString()).filter((r) => !r[0].startsWith('#'));
    const at = rows[0].indexOf('epoch');
    return rows.slice(1).map((r) => bits(Number(r[at])));
  };
  const said = (message, field, typed) => {
    const [expected, whole] = words(field, typed, fault.fault);
    if (whole) assert.equal(message, expected);
    else assert.ok(message.startsWith(expected), `${JSON.stringify(message)} does not begin ${JSON.stringify(expected)}`);
  };
  if (c.kind === 'epoch_option') {
    if (!fault) return assert.deepEqual(await series({ f: c.text, t: c.text, s: '1' }), c.outcome);
    said(await series({ f: c.text }), 'From', c.text);
    said(await series({ t: c.text }), 'To', c.text);
  } else if (c.kind === 'step_option') {
    if (!fault) {
      const step = Buffer.from(c.outcome[0], 'hex').readDoubleBE();
      const got = await series({ s: c.text });
      return assert.deepEqual(got.slice(0, 2), [bits(0), ...(step <= 1900 ? c.outcome : [])]);
    }
    said(await series({ s: c.text }), 'Step', c.text);
  } else if (c.kind === 'range') {
    const [f, t, s] = c.text.split(' ');
    const got = await series({ f, t, s });
    if (!fault) return assert.deepEqual(got, c.outcome);
    assert.equal(fault.fault, 'too_many_epochs');
    assert.equal(got, `Step: ${s} gives more than 1000000 epochs from ${f} to ${t}; a larger step gives fewer`);
  } else {
    const got = await series({ file: c.text, column: c.kind === 'sample_file' ? 'age' : '' });
    if (!fault) return assert.deepEqual(got, c.outcome);
    assert.ok(got.startsWith(`${c.text}:${fault.line}: `), got);
  }
}

test('the keyboard reaches the controls in order and runs a series', async () => {
  await open();
  await evaluate('1500');
  await runSeries();
  await page.evaluate(() => { document.activeElement && document.activeElement.blur(); window.scrollTo(0, 0); });
  const order = [];
  for (let i = 0; i < 60; i++) {
    await page.keyboard.press('Tab');
    const id = await page.evaluate(() => document.activeElement && document.activeElement.id);
    if (id && order.includes(id)) break;
    if (id) order.push(id);
  }
  // The walk goes round the page: it is read from the first control on.
  const first = order.indexOf('table-file');
  if (first > 0) order.push(...order.splice(0, first));
  const wanted = ['table-file', 'table-bundled', 'epoch', 'evaluate', 'report-download', 'series-from', 'series-to',
    'series-step', 'samples-file', 'samples-clear', 'samples-text', 'samples-column', 'series-run', 'csv-download',
    'json-download', 'svg-download'];
  // The controls in this order, whatever stands between them.
  assert.deepEqual(order.filter((id) => wanted.includes(id)), wanted, `the Tab order: ${order.join(' ')}`);

  await open();
  await page.focus('#epoch');
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
  await answer(page, 'epoch', () => page.keyboard.type('1250\n'), 'the report of 1250');
  assert.match(await text('report'), /Time: {2}1250\.0AD/);
  sameBytes(await download('report-download'), programReport('1250'), 'report-download');
  await page.focus('#series-from');
  // Enter in a field submits its form.
  await answer(page, 'series', () => page.keyboard.press('Enter'), 'the series');
  sameBytes(await download('csv-download'), seriesOutput([]), 'csv-download');
});

test('axe-core finds nothing on the first view, after an epoch, a series and an error', async () => {
  await open();
  const found = {};
  found['the first view'] = await axeViolations();
  await evaluate('1500');
  found['after an epoch'] = await axeViolations();
  await runSeries();
  found['after a series'] = await axeViolations();
  await evaluate('abc');
  assert.notEqual(await text('message'), '');
  found['after an error'] = await axeViolations();
  assert.deepEqual(found, { 'the first view': [], 'after an epoch': [], 'after a series': [], 'after an error': [] });
});

// The page printed to PDF on A4 paper (the page's own orientation), as
// poppler's pdftotext reads it: each page's width and its words, with their
// left and right edges in points.
async function printedPages() {
  const file = path.join(folder({}), 'printed.pdf');
  fs.writeFileSync(file, await page.pdf({ format: 'A4' }));
  const r = spawnSync('pdftotext', ['-bbox', file, '-'], { encoding: 'utf8' });
  assert.equal(r.status, 0, `pdftotext: ${r.stderr}`);
  const unescape = (w) => w.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"').replace(/&amp;/g, '&');
  return r.stdout.split('<page ').slice(1).map((p) => ({
    width: Number(/^width="([\d.]+)"/.exec(p)[1]),
    words: [...p.matchAll(/<word xMin="([\d.-]+)" yMin="[\d.-]+" xMax="([\d.-]+)" yMax="[\d.-]+">([^<]*)<\/word>/g)]
      .map((m) => ({ left: Number(m[1]), right: Number(m[2]), text: unescape(m[3]) })),
  }));
}

test('every column of the series reaches paper', async () => {
  const columns = ['epoch', 'g00', 'g10', 'g11', 'h11', 'g20', 'g21', 'h21', 'g22', 'h22',
    'e_g00', 'e_g10', 'e_g11', 'e_h11', 'e_g20', 'e_g21', 'e_h21', 'e_g22', 'e_h22'];
  await open();
  for (const decimals of ['', 'all']) {
    await setValue('decimals', decimals);
    await runSeries();
    const pages = await printedPages();
    const outside = pages.flatMap((p) => p.words.filter((w) => w.left < 0 || w.right > p.width));
    assert.deepEqual(outside, [], `words beyond the paper's edge (decimals '${decimals}')`);
    const words = pages.flatMap((p) => p.words.map((w) => w.text));
    assert.deepEqual([...new Set(words.filter((w) => columns.includes(w)))].sort(), [...columns].sort(),
      `the columns on paper (decimals '${decimals}')`);
    if (decimals === '') {
      // The last row shown, 995 AD, every number of it whole; its epoch
      // heads its row in both tables.
      const row = seriesOutput(['--decimals', '4']).toString().split('\n')
        .filter((l) => l !== '' && !l.startsWith('#') && !l.startsWith('epoch'))[199].split(',');
      assert.equal(row[0], '995');
      assert.ok(words.filter((w) => w === '995').length >= 2, 'the epoch 995 in both tables');
      assert.deepEqual(row.slice(1).filter((x) => !words.includes(x)), [], 'the numbers of 995 AD on paper');
    }
  }
});

test('names are shown escaped wherever the page shows them', async () => {
  // A right-to-left override in a file's name is written as its bytes, as
  // the messages write it.
  await open();
  const list = '1250\n1500\n';
  await (await page.$('#samples-file')).uploadFile(path.join(folder({ 'a\u202eexe.txt': list }), 'a\u202eexe.txt'));
  await waitFor(async () => (await text('series-uses')).includes('exe.txt'), 'the sample list chosen');
  assert.equal(await text('series-uses'), 'Uses the sample list file a\\xe2\\x80\\xaeexe.txt, one epoch per line.');
  await useTable(path.join(folder({ 't\u202eni.inp': bundled }), 't\u202eni.inp'));
  assert.equal(await text('table-name'), 't\\xe2\\x80\\xaeni.inp');
  await evaluate('1500');
  assert.equal(await text('epoch-summary'), 'Evaluated 1500 AD with t\\xe2\\x80\\xaeni.inp, demonstration table.');
  await runSeries();
  assert.equal(await text('series-summary'), '2 epochs, t\\xe2\\x80\\xaeni.inp, demonstration table.');
  assert.equal(await page.$eval('#series-table caption', (c) => c.textContent),
    'The series of a\\xe2\\x80\\xaeexe.txt (nT), t\\xe2\\x80\\xaeni.inp, demonstration table');
});

// A drop on the element, as a browser makes one for `files` copies of a
// dragged file or for text; whether the page kept the browser from acting
// on the drop.
function drop(id, { name = null, data = '', text = null, files = 1 } = {}) {
  return page.evaluate((id, name, data, text, files) => {
    const dt = new DataTransfer();
    for (let i = 0; name !== null && i < files; ++i) dt.items.add(new File([data], name));
    if (text !== null) dt.setData('text/plain', text);
    let prevented = false;
    for (const type of ['dragenter', 'dragover', 'drop']) {
      const event = new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true });
      document.getElementById(id).dispatchEvent(event);
      if (type === 'drop') prevented = event.defaultPrevented;
    }
    return prevented;
  }, id, name, data, text, files);
}
const chooseDecimals = (value) => page.evaluate((v) => {
  const d = document.getElementById('decimals');
  d.value = v;
  d.dispatchEvent(new Event('change'));
}, value);

test('what a control changes and what it leaves', async () => {
  await open();
  // The decimals: the last epoch evaluated again, what was typed since left in the box.
  await evaluate('1502.5');
  await setValue('epoch', '17');
  await answer(page, 'epoch', () => chooseDecimals('2'), 'the epoch again');
  const one = seriesOutput(['--from', '1502.5', '--to', '1502.5', '--decimals', '2']).toString().split('\n')[2].split(',');
  assert.deepEqual(await page.$$eval('#coefficients tbody td', (cells) => cells.map((c) => c.textContent)),
    one.slice(1, 10).flatMap((v, i) => [v, one[10 + i]]));
  assert.equal(await page.$eval('#epoch', (e) => e.value), '17');
  // The bundled table chosen while it is in use: nothing goes.
  await runSeries();
  const report = await download('report-download'), csv = await download('csv-download');
  await answer(page, 'table', () => page.click('#table-bundled'), 'the bundled table');
  sameBytes(await download('report-download'), report, 'the report');
  sameBytes(await download('csv-download'), csv, 'the CSV');
  // Text dropped onto a text field is the browser's own; two files at once are refused.
  for (const id of ['epoch', 'series-from', 'series-to', 'samples-text']) {
    assert.equal(await drop(id, { text: '1250' }), false, `text dropped on ${id}`);
    assert.equal(await text('message'), '');
  }
  for (const id of ['table-heading', 'samples-file']) {
    assert.equal(await drop(id, { name: 'mine.inp', data: '1 2 3', files: 2 }), true);
    assert.equal(await text('message'), 'Nothing was changed: 2 files were dropped at once; drop one file, a coefficient ' +
      'table on \u201cThe coefficient table\u201d or a sample list on the sample list\'s controls.');
    assert.equal(await text('table-name'), TABLE);
    assert.equal(await page.$eval('#samples-file', (e) => e.files.length), 0);
  }
});

test('the same table file chosen again is read again', async () => {
  await open();
  const file = path.join(folder({}), 'again.inp');
  const r = spawnSync('python3', [path.join(args.source, 'tools', 'gen_mixed_table.py'), file]);
  assert.equal(r.status, 0, `gen_mixed_table.py: ${r.stderr}`);
  await useTable(file);
  assert.equal(await page.$eval('#epoch-demo', (e) => e.hidden), true);
  fs.writeFileSync(file, bundled);
  await answer(page, 'table', async () => (await page.$('#table-file')).uploadFile(file), 'the table read again', 5);
  assert.equal(await text('message'), '');
  assert.equal(await page.$eval('#epoch-demo', (e) => e.hidden), false);
  await evaluate('1500');
  sameBytes(await download('report-download'), programReport('1500'), 'the report of the table read again');
});

test('decimals chosen during a series apply to it', async () => {
  const range = ['--from', '1000', '--to', '1100', '--step', '0.01', '--decimals', '2'];
  for (const finishedBefore of [false, true]) {
    await open();
    if (finishedBefore) await runSeries();
    await setValue('series-from', '1000');
    await setValue('series-to', '1100');
    await setValue('series-step', '0.01');
    await answer(page, 'series', () => page.evaluate(() => {
      document.getElementById('series-run').click();
      const d = document.getElementById('decimals');
      d.value = '2';
      d.dispatchEvent(new Event('change'));
    }), 'the series', 60);
    assert.equal(await page.$eval('#csv-download', (a) => a.download), 'kostrel-series-1000-1100.csv');
    sameBytes(await download('csv-download'), seriesOutput(range), `the CSV (a series finished before: ${finishedBefore})`);
  }
});

test('the focus stays on a control that makes sense', async () => {
  // Clicked, a button takes the focus in Firefox; the page moves it on as
  // the button goes.
  await open();
  await setValue('series-step', '0.002');
  await page.click('#series-run');
  await waitFor(() => page.$eval('#series-progress-box', (e) => !e.hidden), 'the series to start');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'series-cancel');
  await answer(page, 'series', () => page.click('#series-cancel'), 'the cancel');
  assert.equal(await text('series-summary'), 'The series was cancelled.');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'series-run');
  await setValue('series-step', '5');
  await answer(page, 'series', () => page.click('#series-run'), 'the series');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'series-run');
});

test('a series is announced when it starts', async () => {
  await open();
  await runSeries();
  await setValue('series-step', '0.002');
  await page.click('#series-run');
  assert.equal(await text('series-summary'), 'Computing the series of the range From 0 To 1900 Step 0.002.');
  await answer(page, 'series', () => page.click('#series-cancel'), 'the cancel');
  await setValue('series-step', 'x');
  await runSeries();
  assert.equal(await text('message'), "Step: 'x' is not a number");
  assert.equal(await text('series-summary'), '');
});

test('narrow views keep what tells a reader what they show', async () => {
  await open();
  await runSeries();
  try {
    for (const width of [360, 550]) {
      await resized(page, () => page.setViewport({ width, height: 800 }), width, 'the narrow window');
      const seen = await page.evaluate(() => {
        const inside = (b, v) => b.x >= v.x - 0.5 && b.y >= v.y - 0.5 && b.x + b.width <= v.x + v.width + 0.5 &&
          b.y + b.height <= v.y + v.height + 0.5;
        const box = document.getElementById('series-table-box');
        const caption = document.querySelector('#series-table caption');
        const captionIn = [0, 100000].map((left) => {
          box.scrollLeft = left;
          const c = caption.getBoundingClientRect(), b = box.getBoundingClientRect();
          return c.width > 0 && c.left >= b.left - 0.5 && c.right <= b.right + 0.5;
        });
        const head = document.querySelector('#figure-panels .panels-head');
        const legend = head && head.querySelector('svg');
        const legendTexts = [...document.querySelectorAll('#figure text')].filter((t) =>
          ['value', '95% band'].includes(t.textContent));
        return {
          caption: captionIn,
          titles: head ? [...head.querySelectorAll('p')].map((p) => p.textContent) : [],
          legend: !!legend && legend.getBoundingClientRect().width > 0 && legendTexts.length === 2 &&
            legendTexts.every((t) => inside(t.getBBox(), legend.viewBox.baseVal)),
          axes: [...document.querySelectorAll('#figure-panels > svg')].map((v) => [...v.querySelectorAll('text')]
            .filter((t) => inside(t.getBoundingClientRect(), v.getBoundingClientRect())).map((t) => t.textContent)),
        };
      });
      assert.deepEqual(seen, {
        caption: [true, true],
        titles: ['KOSTREL.J-41 Gauss coefficients and their 95% bands',
          'demonstration table SCH_coeff_J-41.inp \u00b7 381 epochs, 0\u20131900 AD'],
        legend: true,
        axes: Array(9).fill(['epoch (years AD)', 'coefficient (nT)']),
      }, `at ${width} pixels`);
    }
  } finally {
    await page.setViewport({ width: 1100, height: 1500 });
  }
});

// A measure of time, which a machine busy with other work fails: run on
// request (KOSTREL_WEB_TIMING=1), as a benchmark.
test('no task holds the page through a long series and its end', { skip: !process.env.KOSTREL_WEB_TIMING &&
  'a timing: set KOSTREL_WEB_TIMING=1 to run it' }, async () => {
  // After other work on the page: a refused table of more than 64 MiB, a
  // list dropped on the sample list's controls, a table chosen, a series.
  await open();
  const blanks = path.join(folder({}), 'blanks65.inp');
  fs.writeFileSync(blanks, Buffer.concat([Buffer.alloc(65 * 1024 * 1024, ' '), bundled]));
  await useTable(blanks);
  assert.match(await text('message'), /more than 64 MiB/);
  fs.rmSync(blanks);
  await drop('samples-file', { name: 'ages.txt', data: '1250\n1500\n' });
  await page.click('#samples-clear');
  await useTable(path.resolve(args.source, TABLE));
  await runSeries();
  await setValue('series-step', '0.002');
  // The largest gap between the ticks of a 10 ms timer from the click on
  // the series button until the series' answer.
  const [largest, summary] = await page.evaluate(() => new Promise((resolve) => {
    const answers = () => Number(document.documentElement.dataset.answersSeries || 0);
    const before = answers();
    let last = performance.now(), most = 0;
    const timer = setInterval(() => {
      const now = performance.now();
      most = Math.max(most, now - last);
      last = now;
      if (answers() > before) {
        clearInterval(timer);
        resolve([most, document.getElementById('series-summary').textContent]);
      }
    }, 10);
    document.getElementById('series-run').click();
  }));
  assert.equal(summary, 'The first 200 of 950001 epochs shown; the downloads hold all of them, SCH_coeff_J-41.inp, ' +
    'demonstration table.');
  console.log(`the largest gap of a 10 ms timer: ${largest.toFixed(1)} ms`);
  assert.ok(largest < 200, `the largest gap of a 10 ms timer: ${largest} ms`);
});
