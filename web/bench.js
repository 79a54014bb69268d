// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the core in the page: its load (fetch, compile and start of veltrane_core.wasm, as
// the page does it, the browser's cache bypassed by a fresh URL each time), one query of each
// kind, averaged over many so that the clock's coarse steps do not matter, the standard-rate
// table and the survey. The figures are shown and left in window.figures (milliseconds).
import createVeltraneCore from './veltrane_core.js';

const loads = [];
let core = null;
for (let run = 0; run < 10; ++run) {
  const wasm = new URL(`veltrane_core.wasm?run=${run}-${Date.now()}`, import.meta.url).href;
  const started = performance.now();
  core = await createVeltraneCore({ locateFile: () => wasm });
  loads.push(performance.now() - started);
}

// Milliseconds per call of body, over enough calls to last at least 200 ms.
function perCall(body) {
  let calls = 0;
  const started = performance.now();
  let elapsed = 0;
  do {
    for (let i = 0; i < 100; ++i) {
      body();
    }
    calls += 100;
    elapsed = performance.now() - started;
  } while (elapsed < 200);
  return elapsed / calls;
}

// The glue's first calls compile it; they are not what a query costs.
perCall(() => core.query('72000000', '1', '18000000', '9600'));

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const figures = {
  'module load, first': loads[0],
  'module load, median of 10': median(loads),
  'module load, slowest of 10': Math.max(...loads),
  'query 115200 (accepted)': perCall(() => core.query('72000000', '1', '18000000', '115200')),
  'query 17000000 (refused, neighbours)':
    perCall(() => core.query('72000000', '1', '18000000', '17000000')),
  'query 115200 at 1843200 / 2': perCall(() => core.query('1843200', '-2', '18000000', '115200')),
  'standard-rate table at 72 MHz':
    perCall(() => core.rateTable('72000000', '1', '18000000', '', '8N1', '', '')),
  'survey (both algorithms)': perCall(() => core.surveyReport()),
};

const body = document.querySelector('#figures tbody');
for (const [what, ms] of Object.entries(figures)) {
  const row = body.insertRow();
  row.insertCell().textContent = what;
  row.insertCell().textContent = ms < 0.1 ? `${(ms * 1000).toFixed(2)} µs` : `${ms.toFixed(2)} ms`;
}
window.figures = figures;
document.getElementById('status').textContent = 'Done.';
document.documentElement.dataset.ready = 'true';
