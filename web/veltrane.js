// SPDX-License-Identifier: GPL-3.0-or-later
// The page: the calculator and the link table over the core (veltrane_core.js, WebAssembly).
// Every answer and every refusal comes from the core, worded as veltrane-calc words them; this
// file only moves texts between the boxes and the core. Nothing is stored and nothing is sent.
import createVeltraneCore from './veltrane_core.js';

const $ = (id) => document.getElementById(id);

const presets = {
  'preset-15m': { crystal: '60000000', scale: '1', max: '15000000' },
  'preset-18m': { crystal: '72000000', scale: '1', max: '18000000' },
};

// Where the core's refusals are shown: the box's own message, or the form's.
const errorTargets = {
  crystal: 'crystal-error',
  scale: 'scale-error',
  max: 'max-error',
  rate: 'rate-error',
  frame: 'frame-error',
  ppm: 'ppm-error',
  farEnd: 'far-end-error',
};
const boxes = {
  crystal: 'crystal', scale: 'scale', max: 'max', rate: 'rate',
  frame: 'frame', ppm: 'ppm', farEnd: 'far-end',
};

function clearErrors(form, formError) {
  for (const output of form.querySelectorAll('.error')) {
    output.textContent = '';
  }
  for (const input of form.querySelectorAll('input')) {
    input.removeAttribute('aria-invalid');
  }
  $(formError).textContent = '';
}

// Shows the core's refusal beside its box and moves the focus there, or in the form's own line
// for the clock; a calculator box refused while the table was asked for is told in both places.
// True when there was a refusal.
function showRefusal(answer, form, formError) {
  if (!answer.error) {
    return false;
  }
  const { box, message } = answer.error;
  const input = boxes[box] ? $(boxes[box]) : null;
  if (!input || !form.contains(input)) {
    $(formError).textContent = message;
  }
  if (input) {
    $(errorTargets[box]).textContent = message;
    input.setAttribute('aria-invalid', 'true');
    input.focus();
  }
  return true;
}

const resultFields = {
  exactRate: 'exact-rate',
  nextHigherRate: 'next-higher',
  nextLowerRate: 'next-lower',
  divisor: 'divisor',
  timesClock: 'times-clock',
  prescaler: 'prescaler',
};

function calculatorTexts() {
  return [$('crystal').value, $('scale').value, $('max').value, $('rate').value];
}

function calculate(core) {
  // As the window does: the results go first, then come back only for a value it accepts.
  for (const id of Object.values(resultFields)) {
    $(id).value = '';
  }
  $('lines').textContent = '';
  const calculator = $('calculator');
  clearErrors(calculator, 'clock-error');
  const answer = core.query(...calculatorTexts());
  if (showRefusal(answer, calculator, 'clock-error')) {
    return;
  }
  for (const [key, id] of Object.entries(resultFields)) {
    $(id).value = answer[key];
  }
  $('lines').textContent = answer.lines;
}

let table = null;  // the last table shown: its text and CSV

function showTable(core) {
  const link = $('link');
  clearErrors(link, 'link-error');
  clearErrors($('calculator'), 'clock-error');
  const answer = core.rateTable(...calculatorTexts(), $('frame').value, $('ppm').value,
                                $('far-end').value);
  const head = $('rate-table').tHead;
  const body = $('rate-table').tBodies[0];
  head.replaceChildren();
  body.replaceChildren();
  table = null;
  $('copy-table').disabled = true;
  $('download-csv').disabled = true;
  if (showRefusal(answer, link, 'link-error')) {
    return;
  }
  const headRow = head.insertRow();
  for (const header of answer.headers) {
    const cell = document.createElement('th');
    cell.scope = 'col';
    cell.textContent = header;
    headRow.append(cell);
  }
  for (const cells of answer.rows) {
    const row = body.insertRow();
    cells.forEach((text, i) => {
      const cell = document.createElement(i === 0 ? 'th' : 'td');
      if (i === 0) {
        cell.scope = 'row';
      }
      cell.textContent = text;
      if (text === 'tight' || text === 'fails') {
        cell.className = text;
      }
      row.append(cell);
    });
  }
  table = { text: answer.text, csv: answer.csv };
  $('copy-table').disabled = false;
  $('download-csv').disabled = false;
}

function download(name, text, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const anchor = document.createElement('a');
  anchor.href = url;
  anchor.download = name;
  document.body.append(anchor);
  anchor.click();
  anchor.remove();
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

async function copy(text) {
  try {
    await navigator.clipboard.writeText(text);
    $('status').textContent = 'Copied.';
  } catch {
    $('status').textContent = 'The browser did not allow copying.';
  }
}

function applyPreset(id) {
  for (const [box, value] of Object.entries(presets[id])) {
    $(box).value = value;
  }
}

async function start() {
  const loadStarted = performance.now();
  const core = await createVeltraneCore();
  const loaded = performance.now() - loadStarted;

  for (const id of Object.keys(presets)) {
    $(id).addEventListener('click', () => applyPreset(id));
  }
  $('calculator').addEventListener('submit', (event) => {
    event.preventDefault();
    calculate(core);
  });
  $('copy-lines').addEventListener('click', () => copy($('lines').textContent));
  $('link').addEventListener('submit', (event) => {
    event.preventDefault();
    showTable(core);
  });
  $('copy-table').addEventListener('click', () => copy(table.text));
  $('download-csv').addEventListener('click', () =>
    download('veltrane-table.csv', table.csv, 'text/csv'));
  $('run-survey').addEventListener('click', () => {
    $('survey').textContent = core.surveyReport();
  });

  // The window's start: the 18 MBaud preset, a desired rate of 18000000 and one Calculate.
  applyPreset('preset-18m');
  $('rate').value = '18000000';
  calculate(core);
  showTable(core);
  $('status').textContent = `Ready: the core loaded in ${loaded.toFixed(1)} ms.`;
  document.documentElement.dataset.ready = 'true';
}

start().catch((error) => {
  $('status').textContent = `The calculator could not start: ${error}`;
});
