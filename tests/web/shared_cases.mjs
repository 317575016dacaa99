// The shared cases (tests/conformance/cases.tsv) that the page has a field for.
//
// From and To (epoch_option), Step (step_option), the three together
// (range), an epochs list file (list_file) and a sample table file
// (sample_file, its epochs in the column age), as the page takes them: no
// decimal mark given (the page has no --decimal), and for a field a text that
// a text box holds (no CR or LF). The outcome is the table's: the epochs of
// the series (from the CSV download), or the fault's kind and line; the words
// for each kind are the page's, here. The same reader for the tests in
// Chromium: shared_cases.py.

import fs from 'node:fs';
import path from 'node:path';

const PAGE_KINDS = ['epoch_option', 'step_option', 'range', 'list_file', 'sample_file'];

// A field of the table as its bytes: \\ \t \r \n \xNN.
export function unescaped(text) {
  const raw = Buffer.from(text, 'utf8');
  const out = [];
  for (let k = 0; k < raw.length;) {
    if (raw[k] === 0x5c && k + 1 < raw.length) {
      const n = String.fromCharCode(raw[k + 1]);
      if (n === 'x') {
        out.push(parseInt(raw.subarray(k + 2, k + 4).toString(), 16));
        k += 4;
        continue;
      }
      out.push({ t: 9, r: 13, n: 10 }[n] ?? raw[k + 1]);
      k += 2;
      continue;
    }
    out.push(raw[k++]);
  }
  return Buffer.from(out);
}

export function bits(x) {
  const b = Buffer.alloc(8);
  b.writeDoubleBE(x);
  return b.toString('hex');
}

// The page's cases: objects of kind, text (a field's text, else a file's
// name), outcome (an array of bits, or { fault, line }) and where (the
// table's line).
export function pageCases(folder) {
  const lines = fs.readFileSync(path.join(folder, 'cases.tsv'), 'utf8').split('\n');
  const found = [];
  let heading = true;
  lines.forEach((line, i) => {
    if (!line.trim() || line.startsWith('#')) return;
    if (heading) { heading = false; return; }
    const [kind, decimal, , text, , outcome] = line.split('\t');
    if (!PAGE_KINDS.includes(kind) || decimal !== '-') return;
    let value = text;
    if (kind !== 'list_file' && kind !== 'sample_file') {
      const raw = unescaped(text);
      if (raw.includes(13) || raw.includes(10)) return;
      value = raw.toString('utf8');
    }
    let result;
    if (outcome.startsWith('=')) result = outcome.slice(1).split(' ').filter((x) => x);
    else {
      const [fault, , at] = outcome.slice(1).trim().split(' ');
      result = { fault, line: at === '-' ? null : Number(at) };
    }
    found.push({ kind, text: value, outcome: result, where: `cases.tsv:${i + 1}` });
  });
  return found;
}

// The page's message for a fault of a field (From, To, Step) with this
// text: [the message, true] or [its start, false].
export function words(field, text, fault) {
  const t = text.replace(/^[ \t]+|[ \t]+$/g, '');
  if (fault === 'empty') {
    return [field === 'Step' ? `${field}: nothing typed; type a step in years above 0, such as 5`
      : `${field}: nothing typed; type a year from 0 to 1900 AD`, true];
  }
  if (!/^[\x20-\x7e]*$/.test(t)) return [`${field}: `, false]; // shown escaped
  return {
    not_a_number: [`${field}: '${t}' is not a number`, true],
    range_like: [`${field}: '${t}' looks like a range; as a number it would be `, false],
    exponent_without_letter: [`${field}: '${t}' has an exponent without its letter; type `, false],
    decimal_comma: [`${field}: '${t}' has a comma`, false],
    outside_model: [`${field}: ${t} is outside 0..1900 AD`, true],
    not_above_zero: [`${field}: ${t} is not above 0`, true],
  }[fault];
}
