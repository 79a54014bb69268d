// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the page as it stands after loading (the 18 MBaud preset and 18000000 calculated,
// the standard-rate table below) to a PNG, in headless Chromium: on a desk in the light scheme,
// and where PHONE.png is given, also on a phone's 390 CSS px in the dark scheme.
//   node page_screenshot.mjs PAGE_DIR OUT.png [PHONE.png]
import { resolve } from 'node:path';

import { launchChromium, servePage } from './page_driver.mjs';

const [pageDir, out, phoneOut] = process.argv.slice(2);
const { server, url } = await servePage(resolve(pageDir));
const { browser, close } = await launchChromium();
const shots = [[out, { width: 1180, height: 1500 }, 'light']];
if (phoneOut) {
  shots.push([phoneOut, { width: 390, height: 1400, deviceScaleFactor: 1 }, 'dark']);
}
try {
  for (const [file, viewport, scheme] of shots) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    await page.goto(url);
    await page.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
    await page.screenshot({ path: resolve(file) });
    await page.close();
  }
} finally {
  await close();
  server.close();
}
