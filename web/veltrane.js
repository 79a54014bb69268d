// SPDX-License-Identifier: GPL-3.0-or-later
// The page: the calculator and the link answers over the core (veltrane_core.js, WebAssembly).
// Every answer and every refusal comes from the core, worded as veltrane-calc words them; this
// file only moves texts between the boxes and the core. Nothing is stored and nothing is sent.
import createVeltraneCore from './veltrane_core.js';

const $ = (id) => document.getElementById(id);

const presets = {
  'preset-15m': { crystal: '60000000', scale: '1', max: '15000000' },
  'preset-18m': { crystal: '72000000', scale: '1', max: '18000000' },
};

// The core's names of the boxes, and their elements.
const boxes = {
  crystal: 'crystal',
  scale: 'scale',
  max: 'max',
  rate: 'rate',
  frame: 'frame',
  ppm: 'ppm',
  farEnd: 'far-end',
  registers: 'registers',
};

function texts() {
  const all = {};
  for (const [name, id] of Object.entries(boxes)) {
    all[name] = $(id).value;
  }
  return all;
}

function clearErrors(formError) {
  for (const output of document.querySelectorAll('output.error')) {
    output.textContent = '';
  }
  for (const input of document.querySelectorAll('input[aria-invalid]')) {
    input.removeAttribute('aria-invalid');
  }
  $('clock-error').textContent = '';
  $(formError).textContent = '';
}

// Shows the core's refusal beside its box and moves the focus there, or in the form's own line
// for the clock; a calculator box refused while a link answer was asked for is told in both
// places. True when there was a refusal.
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
    $(input.getAttribute('aria-describedby')).textContent = message;
    input.setAttribute('aria-invalid', 'true');
    input.focus();
  }
  return true;
}

// The six results, by their captions in the query's lines.
const resultFields = {
  'Exact Baudrate': 'exact-rate',
  'Next Higher Possible Baudrate': 'next-higher',
  'Next Lower Possible Baudrate': 'next-lower',
  'Divisor Value': 'divisor',
  'Times Clock Value': 'times-clock',
  'Clock Prescaler': 'prescaler',
};

function calculate(core) {
  // As the window does: the results go first, then come back only for values it accepts.
  for (const id of Object.values(resultFields)) {
    $(id).value = '';
  }
  $('lines').textContent = '';
  clearErrors('clock-error');
  const answer = core.query(texts());
  if (showRefusal(answer, $('calculator'), 'clock-error')) {
    return;
  }
  for (const line of answer.lines.split('\n')) {
    const [caption, value] = line.split(' : ');
    if (resultFields[caption]) {
      $(resultFields[caption]).value = value;
    }
  }
  $('lines').textContent = answer.lines;
}

let report = null;  // the report shown: its name, text and CSV

// Shows a link answer in the report table, or its refusal.
function showReport(answer, title, name) {
  const table = $('report-table');
  table.tHead.replaceChildren();
  table.tBodies[0].replaceChildren();
  report = null;
  $('report').hidden = true;
  if (showRefusal(answer, $('link'), 'link-error')) {
    return;
  }
  $('report-title').textContent = title;
  const headRow = table.tHead.insertRow();
  for (const header of answer.headers) {
    const cell = document.createElement('th');
    cell.scope = 'col';
    cell.textContent = header;
    headRow.append(cell);
  }
  for (const cells of answer.rows) {
    const row = table.tBodies[0].insertRow();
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
  report = { name, text: answer.text, csv: answer.csv };
  $('report').hidden = false;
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

// The core on a worker, for the answers that take long: a promise of each answer.
const worker = new Worker(new URL('core_worker.js', import.meta.url), { type: 'module' });
let nextCall = 0;
const pending = new Map();
worker.addEventListener('message', ({ data: { id, answer } }) => {
  pending.get(id)(answer);
  pending.delete(id);
});
function onWorker(call, ...args) {
  const id = nextCall++;
  worker.postMessage({ id, call, args });
  return new Promise((done) => pending.set(id, done));
}

// Each link answer: its button, the core's call (an answer, or a promise of one from the
// worker), its title and the name of its CSV file.
const linkAnswers = {
  'show-table': [(core) => core.rateTable(texts()), 'Standard rates', 'veltrane-table'],
  'show-settings': [
    (core) => core.settings(texts(), 10, $('rank').value === 'margin'),
    () => `Settings for ${$('rate').value}, ranked by ${$('rank').value}`,
    'veltrane-settings',
  ],
  decode: [(core) => core.decode(texts()), () => `Registers ${$('registers').value}`,
           'veltrane-decode'],
  'find-crystals': [() => onWorker('crystals', texts(), 10), 'Crystals', 'veltrane-crystals'],
};

// Shows a link answer; one from the worker marks the page busy (aria-busy on the report) and
// keeps the buttons from asking again until it comes.
async function answerLink(core, id) {
  const [ask, title, name] = linkAnswers[id];
  clearErrors('link-error');
  const heading = typeof title === 'function' ? title() : title;
  const answer = ask(core);
  if (answer instanceof Promise) {
    const buttons = [...$('link').querySelectorAll('button')];
    buttons.forEach((button) => { button.disabled = true; });
    $('report').setAttribute('aria-busy', 'true');
    $('status').textContent = `${heading}: working…`;
    try {
      showReport(await answer, heading, name);
    } finally {
      buttons.forEach((button) => { button.disabled = false; });
      $('report').removeAttribute('aria-busy');
      $('status').textContent = '';
    }
    return;
  }
  showReport(answer, heading, name);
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
    // Enter in the registers box decodes; elsewhere it shows the standard rates.
    answerLink(core, document.activeElement === $('registers') ? 'decode' : 'show-table');
  });
  for (const id of Object.keys(linkAnswers)) {
    if (id !== 'show-table') {
      $(id).addEventListener('click', () => answerLink(core, id));
    }
  }
  $('copy-report').addEventListener('click', () => copy(report.text));
  $('download-csv').addEventListener('click', () =>
    download(`${report.name}.csv`, report.csv, 'text/csv'));
  $('run-survey').addEventListener('click', () => {
    $('survey').textContent = core.surveyReport();
  });

  // The window's start: the 18 MBaud preset, a desired rate of 18000000 and one Calculate.
  applyPreset('preset-18m');
  $('rate').value = '18000000';
  calculate(core);
  answerLink(core, 'show-table');
  $('status').textContent = `Ready: the core loaded in ${loaded.toFixed(1)} ms.`;
  document.documentElement.dataset.ready = 'true';
}

start().catch((error) => {
  $('status').textContent = `The calculator could not start: ${error}`;
});
