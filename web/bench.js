// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the core in the page: its load (fetch, compile and start of veltrane_core.wasm, as
// the page does it, the browser's cache bypassed by a fresh URL each time), one query of each
// kind, averaged over many so that the clock's coarse steps do not matter, the link answers and
// the survey. The figures are shown and left in window.figures (milliseconds).
import createVeltraneCore from './veltrane_core.js';

const loads = [];
let core = null;
for (let run = 0; run < 10; ++run) {
  const wasm = new URL(`veltrane_core.wasm?run=${run}-${Date.now()}`, import.meta.url).href;
  const started = performance.now();
  core = await createVeltraneCore({ locateFile: () => wasm });
  loads.push(performance.now() - started);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Milliseconds per call of body: the median of five rounds, each of enough calls to last at
// least 100 ms (in batches that double, so that slow calls are not repeated a hundred times),
// after one such round to warm up.
function perCall(body) {
  const rounds = [];
  for (let round = 0; round < 6; ++round) {
    let calls = 0;
    const started = performance.now();
    let elapsed = 0;
    for (let batch = 1; elapsed < 100; batch *= 2) {
      for (let i = 0; i < batch; ++i) {
        body();
      }
      calls += batch;
      elapsed = performance.now() - started;
    }
    rounds.push(elapsed / calls);
  }
  return median(rounds.slice(1));
}

const at72 = { crystal: '72000000', scale: '1', max: '18000000', frame: '8N1' };
const ask = (rate, clock = at72) => ({ ...clock, rate });

// The browser starts on baseline code and optimises what runs often, in the background: a
// second of queries first, so that every figure is taken on the optimised code.
for (const started = performance.now(); performance.now() - started < 1000;) {
  core.query(ask('115200'));
  core.query(ask('17000000'));
}

const figures = {
  'module load, first': loads[0],
  'module load, median of 10': median(loads),
  'module load, slowest of 10': Math.max(...loads),
  'query 17000000 (refused, neighbours)': perCall(() => core.query(ask('17000000'))),
  'query 115200 (accepted)': perCall(() => core.query(ask('115200'))),
  'query 115200 at 1843200 / 2':
    perCall(() => core.query(ask('115200', { crystal: '1843200', scale: '-2', max: '18000000' }))),
  'standard-rate table at 72 MHz': perCall(() => core.rateTable(ask(''))),
  'ten settings for 115200 by margin':
    perCall(() => core.exhaustive({ ...ask('115200'), count: '10' }, false, true)),
  'crystal finder, standard rates': perCall(() => core.crystals({ ...ask(''), top: '10' })),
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
