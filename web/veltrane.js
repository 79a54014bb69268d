// SPDX-License-Identifier: GPL-3.0-or-later
// The page: the calculator and the link answers over the core (veltrane_core.js, WebAssembly).
// Every answer and every refusal comes from the core, worded as veltrane-calc words them; this
// file only moves texts between the boxes and the core. Nothing is sent; nothing but the page's
// own files (service_worker.js.in) is kept.
import createVeltraneCore from './veltrane_core.js';

const $ = (id) => document.getElementById(id);

// The calculator's presets by their buttons' ids ("preset-15m"), each the values of the three
// boxes it fills: the core's one table, taken once it has loaded.
let presets = {};

// The core's names of the boxes, and their elements.
const boxes = {
  crystal: 'crystal',
  scale: 'scale',
  max: 'max',
  rate: 'rate',
  frame: 'frame',
  ppm: 'ppm',
  farEnd: 'far-end',
  farEndSampling: 'far-end-sampling',
  farEndKind: 'far-end-kind',
  farEndClock: 'far-end-clock',
  rates: 'rates',
  registers: 'registers',
  count: 'count',
  top: 'top',
};

// The far end's sampling is read only with a far end given by its error.
const percentageFarEnd = () => $('far-end').value.trim() !== '' && !$('far-end-kind').value;
const isRead = (name) => name !== 'farEndSampling' || percentageFarEnd();

function texts() {
  const all = {};
  for (const [name, id] of Object.entries(boxes)) {
    all[name] = isRead(name) ? $(id).value : '';
  }
  return all;
}

function enableSampling() {
  $('far-end-sampling').disabled = !percentageFarEnd();
}

function clearErrors() {
  for (const message of document.querySelectorAll('.error')) {
    message.textContent = '';
  }
  for (const input of document.querySelectorAll('[aria-invalid]')) {
    input.removeAttribute('aria-invalid');
  }
}

// The page's one live region: each answer's summary, each job's end, each refusal.
function announce(text) {
  $('status').textContent = text;
}

// Shows the core's refusal beside its box and moves the focus there, or for the clock in the
// form's own line, marking its three boxes; a calculator box refused while a link answer was
// asked for is told in both places, and named in the link's. True when there was a refusal.
function showRefusal(answer, form, formError) {
  if (!answer.error) {
    return false;
  }
  const { box, message } = answer.error;
  const marked = box === 'clock' ? [$('crystal'), $('scale'), $('max')] : [$(boxes[box])];
  const named = `${marked.map(labelOf).join(', ')}: ${message}`;
  if (box === 'clock' || !form.contains(marked[0])) {
    $(formError).textContent = form.contains(marked[0]) ? message : named;
  }
  if (box !== 'clock') {
    $(`${marked[0].id}-error`).textContent = message;
  }
  announce(named);
  for (const input of marked) {
    input.setAttribute('aria-invalid', 'true');
  }
  marked[0].focus();
  return true;
}

function labelOf(input) {
  return input.labels[0].textContent;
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

// The calculator's answers go when a box it reads changes: they would no longer be its boxes'.
function clearResults() {
  for (const id of Object.values(resultFields)) {
    $(id).value = '';
  }
  $('lines').textContent = '';
  $('calculator-frame').hidden = true;
}

function calculate(core) {
  // As the window does: the results go first, then come back only for values it accepts.
  clearResults();
  clearErrors();
  keepAddress();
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
  showFrame($('calculator-frame'), core.timing(texts(), false));
  const result = (caption) => `${caption} ${$(resultFields[caption]).value}`;
  announce(answer.accepted
    ? `${result('Exact Baudrate')}: ${['Divisor Value', 'Times Clock Value', 'Clock Prescaler']
      .map(result).join(', ')}.`
    : `${$('rate').value} cannot be reached: ${result('Next Higher Possible Baudrate')}, ${
      result('Next Lower Possible Baudrate')}.`);
}

// The frame's timing (veltrane-calc --timing) as inline SVG, as the workbench's Frame Timing page
// draws it: both ways, the sender's bit cells and in each the bar in which the other end samples
// the bit, from the start edge seen at once to 1/t bit late, green far from the cell's edges and
// red at or beyond them, the nearest marked with its distance in percent of a bit. The picture's
// text alternative says the same. Hidden where there is no setting to time.
const cellWidth = 56;
const svgNamespace = 'http://www.w3.org/2000/svg';
function svgElement(name, attributes, text) {
  const element = document.createElementNS(svgNamespace, name);
  for (const [key, value] of Object.entries(attributes)) {
    element.setAttribute(key, value);
  }
  if (text !== undefined) {
    element.textContent = text;
  }
  return element;
}
function spanColour(distance) {
  return distance <= 0 ? '#b00020' : `hsl(${Math.min(distance / 0.25, 1) * 120} 80% 38%)`;
}
function showFrame(figure, answer) {
  figure.replaceChildren();
  figure.hidden = true;
  if (answer.error || !answer.towards) {
    return;
  }
  const lanes = [[answer.towards, 'This end to the far end, received there'],
                 [answer.back, 'The far end to this end, received here']];
  const [width, height] = [answer.towards.bits.length * cellWidth + 56, 270];
  const svg = svgElement('svg', { role: 'img', width, height,
                                  viewBox: `-8 -8 ${width} ${height}` });
  const words = [];
  lanes.forEach(([direction, title], lane) => {
    const top = lane * 112;
    const heading = `${title} at oversampling ${direction.oversampling}, q = ${
      direction.ratio.toFixed(6)}`;
    svg.append(svgElement('text', { x: 0, y: top + 14 }, heading));
    direction.bits.forEach(({ name, earliest, latest, edge }, k) => {
      const left = k * cellWidth;
      const cellTop = top + 22;
      const nearest = k === direction.nearest;
      svg.append(svgElement('rect', { x: left, y: cellTop, width: cellWidth, height: 44,
                                      fill: 'none', stroke: '#606060', 'data-lane': lane,
                                      'data-bit': k, class: 'cell' }));
      svg.append(svgElement('text', { x: left + cellWidth / 2, y: cellTop + 15,
                                      'text-anchor': 'middle' }, name));
      svg.append(svgElement('rect', {
        x: left + earliest * cellWidth, y: cellTop + 22, width: (latest - earliest) * cellWidth,
        height: 14, fill: spanColour(edge), stroke: nearest ? 'black' : 'none',
        'stroke-width': 2, class: 'span', 'data-lane': lane, 'data-bit': k,
        'data-earliest': earliest, 'data-latest': latest,
      }));
      if (nearest) {
        const distance = `${(100 * edge).toFixed(3)} %`;
        svg.append(svgElement('text', { x: left + (earliest + latest) / 2 * cellWidth,
                                        y: cellTop + 60, 'text-anchor': 'middle',
                                        class: 'nearest' }, distance));
        words.push(`${heading}: ${edge >= 0
          ? `every sample inside its bit; nearest an edge ${name}, ${distance} of a bit from it`
          : `the sample of ${name} leaves its bit by up to ${(-100 * edge).toFixed(3)} % of a bit`
        }.`);
      }
    });
  });
  ['Each bar: where the receiver samples the bit, from the start edge seen at once to 1/t bit '
   + 'late.', "Green far from the bit's edges, red at or beyond them."].forEach((line, i) =>
    svg.append(svgElement('text', { x: 0, y: 232 + 16 * i }, line)));
  svg.setAttribute('aria-label', words.join(' '));
  svg.append(svgElement('title', {}, words.join(' ')));
  figure.append(svg);
  figure.hidden = false;
}

// The rows of the standard-rate table open their frame's timing: the best setting's, or the
// calculator's where that is as good.
function offerRowFrames(core) {
  const table = $('report-table');
  const headers = [...table.tHead.rows[0].cells].map((cell) => cell.textContent);
  const at = (name) => headers.indexOf(name);
  for (const row of table.tBodies[0].rows) {
    const cells = [...row.cells].map((cell) => cell.textContent);
    const prefix = cells[at('best div')] !== '-' ? 'best ' : '';
    const registers = ['div', 'tc', 'ps'].map((name) => cells[at(prefix + name)]);
    if (registers.includes('-')) {
      continue;
    }
    const open = () => showFrame($('row-frame'), core.timing(
      { ...texts(), rate: cells[0], registers: registers.map((r) => `0x${r}`).join(',') }, true));
    row.tabIndex = 0;
    row.addEventListener('click', open);
    row.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') {
        open();
      }
    });
  }
}

let report = null;  // the report shown: its name, text and CSV

function clearReport() {
  const table = $('report-table');
  table.tHead.replaceChildren();
  table.tBodies[0].replaceChildren();
  report = null;
  $('report').hidden = true;
  $('report-note').hidden = true;
  $('row-frame').hidden = true;
}

// Shows a link answer in the report table, or its refusal.
function showReport(answer, title, name) {
  const table = $('report-table');
  clearReport();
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
  // The text names its inputs in its first line; the CSV, as veltrane-calc's, in its file name.
  report = { name, text: `${title}\n\n${answer.text}`, csv: answer.csv };
  // What veltrane-calc says beside the answer (the crystals left out).
  $('report-note').textContent = answer.note ?? '';
  $('report-note').hidden = !answer.note;
  $('report').hidden = false;
  const [what] = title.split(':');
  announce(`${what}: ${answer.rows.length} ${answer.rows.length === 1 ? 'row' : 'rows'}.`);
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
    announce('Copied.');
  } catch {
    announce('The browser did not allow copying.');
  }
}

function applyPreset(id) {
  for (const [box, value] of Object.entries(presets[id])) {
    $(box).value = value;
  }
  clearResults();
  clearReport();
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
// worker), its title, the name of its CSV file and the boxes it reads. The desired rates are
// those of the rates box, or else the calculator's one.
const clock = ['crystal', 'scale', 'max'];
const clockAndLink = [...clock, 'frame', 'ppm', 'farEnd', 'farEndSampling', 'farEndKind',
                      'farEndClock'];
const desired = () => ($('rates').value.trim() ? 'rates' : 'rate');
const byMargin = () => $('rank').value === 'margin';
const linkAnswers = {
  'show-table': [(core) => core.rateTable(texts()), 'Standard rates', 'veltrane-table',
                 () => [...clockAndLink, desired()]],
  'calculate-each': [(core) => core.queryAll(texts()), 'Each rate', 'veltrane-rates',
                     () => [...clock, desired()]],
  coverage: [() => onWorker('coverage', texts()), 'Coverage', 'veltrane-coverage', () => clock],
  pair: [(core) => core.pair(texts()), 'Pair', 'veltrane-pair',
         () => [...clockAndLink, desired()]],
  'best-setting': [
    (core) => core.exhaustive(texts(), true, byMargin()),
    () => `Best setting by ${$('rank').value}`,
    'veltrane-best',
    () => [...clockAndLink, desired()],
  ],
  'show-settings': [
    (core) => core.exhaustive(texts(), false, byMargin()),
    () => `Settings ranked by ${$('rank').value}`,
    'veltrane-settings',
    () => [...clockAndLink, 'count', desired()],
  ],
  decode: [(core) => core.decode(texts()), 'Registers decoded', 'veltrane-decode',
           () => [...clockAndLink, 'registers']],
  'find-crystals': [() => onWorker('crystals', texts()), 'Crystals', 'veltrane-crystals',
                    () => [...clockAndLink.slice(1), 'top', 'rates']],
};

// The boxes an answer read, by their labels for its heading ("Frame 7E1, ...") and by the core's
// names for its file ("frame7E1_..."); an empty box as its placeholder says, or not at all.
function inputsOf(reads) {
  const shown = reads.filter(isRead).map((name) => [name, $(boxes[name])])
    .filter(([, input]) => input.value || input.placeholder);
  return {
    text: shown.map(([, input]) => `${labelOf(input)} ${input.value || input.placeholder}`)
      .join(', '),
    file: shown.filter(([, input]) => input.value)
      .map(([name, input]) => `${name}${input.value}`.replace(/[^A-Za-z0-9.,+-]/g, '-'))
      .join('_'),
  };
}

// The page's address carries its inputs and the link answer last asked for, so that a copied
// link opens the same answers: ?crystal=1843200&scale=-2&max=...&rate=115200&mode=table. Each
// parameter is a box's element id (the far end's is far-end), and mode one of linkModes.
const linkModes = {
  table: 'show-table',
  each: 'calculate-each',
  coverage: 'coverage',
  pair: 'pair',
  best: 'best-setting',
  settings: 'show-settings',
  decode: 'decode',
  crystals: 'find-crystals',
};
const addressBoxes = ['crystal', 'scale', 'max', 'rate', 'frame', 'ppm', 'far-end',
                      'far-end-sampling', 'far-end-kind', 'far-end-clock', 'rates'];
// The boxes that only some answers read, carried with those.
const modeBoxes = { best: ['rank'], settings: ['rank', 'count'], decode: ['registers'],
                    crystals: ['top'] };
let mode = null;  // the link answer last asked for: a key of linkModes

function keepAddress() {
  const params = new URLSearchParams();
  for (const id of addressBoxes) {
    if ($(id).value) {
      params.set(id, $(id).value);
    }
  }
  if (mode) {
    params.set('mode', mode);
    for (const id of modeBoxes[mode] ?? []) {
      params.set(id, $(id).value);
    }
  }
  history.replaceState(null, '', `?${params}`);
}

// Fills the boxes from the address.
function readAddress() {
  const params = new URLSearchParams(location.search);
  for (const id of [...addressBoxes, ...Object.values(modeBoxes).flat()]) {
    if (params.has(id)) {
      $(id).value = params.get(id);
    }
  }
  mode = linkModes[params.get('mode')] ? params.get('mode') : null;
  enableSampling();
}

// Shows a link answer; one from the worker marks the page busy (aria-busy on the report) and
// keeps the buttons from asking again until it comes. The buttons are only marked
// aria-disabled, so that the one pressed keeps the focus.
let busy = false;
async function answerLink(core, id) {
  if (busy) {
    return;
  }
  const [ask, title, name, reads] = linkAnswers[id];
  clearErrors();
  mode = Object.keys(linkModes).find((key) => linkModes[key] === id);
  keepAddress();
  const inputs = inputsOf(reads());
  const heading = `${typeof title === 'function' ? title() : title}: ${inputs.text}`;
  const file = `${name}_${inputs.file}`;
  const answer = ask(core);
  if (answer instanceof Promise) {
    const buttons = [...$('link').querySelectorAll('button')];
    busy = true;
    buttons.forEach((button) => button.setAttribute('aria-disabled', 'true'));
    $('report').setAttribute('aria-busy', 'true');
    announce(`${heading}: working…`);
    try {
      showReport(await answer, heading, file);
    } finally {
      busy = false;
      buttons.forEach((button) => button.removeAttribute('aria-disabled'));
      $('report').removeAttribute('aria-busy');
    }
    return;
  }
  showReport(answer, heading, file);
  if (id === 'show-table' && !answer.error) {
    offerRowFrames(core);
  }
}

async function start() {
  const loadStarted = performance.now();
  const core = await createVeltraneCore();
  const loaded = performance.now() - loadStarted;

  presets = Object.fromEntries(core.presets().map(({ name, ...values }) =>
    [`preset-${name.toLowerCase()}`, values]));
  for (const id of Object.keys(presets)) {
    $(id).addEventListener('click', () => applyPreset(id));
  }
  $('calculator').addEventListener('submit', (event) => {
    event.preventDefault();
    calculate(core);
  });
  // A change to a box an answer reads takes that answer away.
  for (const id of ['crystal', 'scale', 'max', 'rate']) {
    $(id).addEventListener('input', () => {
      clearResults();
      clearReport();
    });
  }
  for (const id of ['far-end', 'far-end-kind']) {
    $(id).addEventListener('input', enableSampling);
  }
  for (const id of ['frame', 'ppm', 'far-end', 'far-end-sampling', 'far-end-kind',
                    'far-end-clock', 'rates', 'rank', 'count', 'registers', 'top']) {
    $(id).addEventListener('input', () => {
      clearReport();
      $('calculator-frame').hidden = true;  // drawn for the link's boxes too
    });
  }
  $('copy-lines').addEventListener('click', () => copy($('lines').textContent));
  $('copy-link').addEventListener('click', () => {
    keepAddress();
    copy(location.href);
  });
  $('link').addEventListener('submit', (event) => {
    event.preventDefault();
    // Enter in the registers, count or top box asks for the answer beside it; elsewhere for
    // the standard rates.
    const beside = { registers: 'decode', count: 'show-settings', top: 'find-crystals' };
    answerLink(core, beside[document.activeElement.id] ?? 'show-table');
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
    announce('Survey done.');
  });

  // The window's start: the 18 MBaud preset, a desired rate of 18000000 and one Calculate; a
  // link's inputs over it, and its answer in place of the standard rates.
  applyPreset('preset-18m');
  $('rate').value = '18000000';
  readAddress();
  const linked = linkModes[mode] ?? 'show-table';
  calculate(core);
  answerLink(core, linked);
  $('status').removeAttribute('class');  // a slow start's notice, if it came, is over
  announce(`Ready: the core loaded in ${loaded.toFixed(1)} ms.`);
  document.documentElement.dataset.ready = 'true';
  // Once opened, the page works offline: the service worker keeps its files. (None where the
  // browser has none, or refuses one, as in a private window.)
  navigator.serviceWorker?.register('service_worker.js').catch(() => {});
}

start().catch((error) => {
  announce(`The calculator could not start: ${error}`);
});
