// SPDX-License-Identifier: GPL-3.0-or-later
// The core on a thread of the page's own, for the answers that take long enough to stall the
// page (the crystal finder): each message { id, call, args } is answered with { id, answer }.
import createVeltraneCore from './veltrane_core.js';

const ready = createVeltraneCore();

self.addEventListener('message', async ({ data: { id, call, args } }) => {
  const core = await ready;
  self.postMessage({ id, answer: core[call](...args) });
});
