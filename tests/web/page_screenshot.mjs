// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the page as it stands after loading (the 18 MBaud preset and 18000000 calculated,
// the standard-rate table below) to a PNG, in headless Chromium.
//   node page_screenshot.mjs PAGE_DIR OUT.png
import { resolve } from 'node:path';

import { launchChromium, servePage } from './page_driver.mjs';

const [pageDir, out] = process.argv.slice(2);
const { server, url } = await servePage(resolve(pageDir));
const { browser, close } = await launchChromium();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1180, height: 1500 });
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  await page.goto(url);
  await page.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
  await page.screenshot({ path: resolve(out) });
} finally {
  await close();
  server.close();
}
