// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the page's benchmark (bench.html) in headless Chromium and prints its figures.
//   node page_bench.mjs PAGE_DIR
import { resolve } from 'node:path';

import { launchChromium, servePage } from './page_driver.mjs';

const { server, url } = await servePage(resolve(process.argv[2] ?? 'build/web'));
const { browser, close } = await launchChromium();
try {
  const page = await browser.newPage();
  const failed = new Promise((done, fail) => page.on('pageerror', fail));
  await page.goto(`${url}bench.html`);
  await Promise.race([page.waitForSelector('html[data-ready="true"]', { timeout: 120000 }),
                      failed]);
  const figures = await page.evaluate(() => window.figures);
  console.log(`${await browser.version()}`);
  for (const [what, ms] of Object.entries(figures)) {
    const shown = ms < 0.1 ? `${(ms * 1000).toFixed(2)} us` : `${ms.toFixed(2)} ms`;
    console.log(`${what.padEnd(40)} ${shown}`);
  }
} finally {
  await close();
  server.close();
}
