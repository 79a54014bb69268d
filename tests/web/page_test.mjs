// SPDX-License-Identifier: GPL-3.0-or-later
// The page against veltrane-calc: serves build/web on 127.0.0.1, drives it in headless Chromium,
// types each query into the boxes and compares what the page shows with what veltrane-calc
// prints for the same values: the result lines, the refusals, one link table and its CSV.
//
//   node page_test.mjs PAGE_DIR VELTRANE_CALC
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { launchChromium, servePage } from './page_driver.mjs';

const [pageDir, calc] = process.argv.slice(2).map((path) => resolve(path));
if (!pageDir || !calc) {
  console.error('usage: node page_test.mjs PAGE_DIR VELTRANE_CALC');
  process.exit(2);
}

// veltrane-calc run with args, which must end with one of statuses.
function calcOutput(args, statuses = [0]) {
  const run = spawnSync(calc, args, { encoding: 'utf8' });
  if (!statuses.includes(run.status)) {
    throw new Error(`veltrane-calc ${args.join(' ')} ended with ${run.status}: ${run.stderr}`);
  }
  return run;
}

const { server, url } = await servePage(pageDir);
const { browser, profile, close } = await launchChromium();
const downloads = join(profile, 'downloads');
mkdirSync(downloads);

let passed = 0;
let failed = 0;
async function check(name, body) {
  try {
    await body();
    passed += 1;
    console.log(`ok - ${name}`);
  } catch (error) {
    failed += 1;
    console.log(`not ok - ${name}\n  ${String(error.message ?? error).replaceAll('\n', '\n  ')}`);
  }
}
function expectEqual(actual, expected, what) {
  if (actual !== expected) {
    throw new Error(`${what}:\n  page:   ${JSON.stringify(actual)}\n` +
                    `  wanted: ${JSON.stringify(expected)}`);
  }
}

try {
  const page = await browser.newPage();
  const errors = [];
  // Every script error and every failing request of the pages the test opens on the server.
  const watch = (watched) => {
    watched.on('pageerror', (error) => errors.push(error.message));
    watched.on('requestfailed', (request) => errors.push(`${request.url()} failed`));
    watched.on('response', (response) => {
      if (response.status() >= 400) {
        errors.push(`${response.url()}: ${response.status()}`);
      }
    });
  };
  watch(page);
  await page.goto(url);
  await page.waitForSelector('html[data-ready="true"]', { timeout: 20000 });

  // The boxes and results by their labels, as a screen reader finds them.
  const box = async (label) => {
    const handle = await page.$(`aria/${label}[role="textbox"]`);
    if (!handle) {
      throw new Error(`no box labelled ${label}`);
    }
    return handle;
  };
  const type = async (label, text) => {
    const handle = await box(label);
    await handle.evaluate((input) => { input.value = ''; });
    await handle.type(text);
    return handle;
  };
  const value = async (label) => (await box(label)).evaluate((input) => input.value);
  // The message a box is described by (beside its hint).
  const message = async (label) => (await page.$(`aria/${label}[role="combobox"]`) ??
                                     await box(label)).evaluate(
    (input) => input.getAttribute('aria-describedby').split(' ')
      .map((id) => document.getElementById(id)).find((e) => e.classList.contains('error'))
      .textContent);
  const text = (selector) => page.$eval(selector, (element) => element.textContent);

  // Typed into the calculator, Enter in the last box: name, boxes (a preset button first when
  // given), and veltrane-calc's arguments for the same values.
  const queries = [
    ['accepted at the 18 MBaud start', { rate: '115200' }, ['115200']],
    ['refused with neighbours', { rate: '17000000' }, ['17000000']],
    ['above the bound', { rate: '20000000' }, ['20000000']],
    ['the highest rate', { rate: '18000000' }, ['18000000']],
    ['15 MBaud preset', { preset: '15MBaud', rate: '15000000' }, ['--preset', '15M', '15000000']],
    ['divided clock', { crystal: '1843200', scale: '-2', rate: '115200' },
     ['--crystal', '1843200', '--scale', '-2', '115200']],
    ['clock above 171 MHz', { crystal: '72000000', scale: '3', rate: '115200' },
     ['--crystal', '72000000', '--scale', '3', '115200']],
    ['low bound', { crystal: '18432000', scale: '1', max: '9600', rate: '9601' },
     ['--crystal', '18432000', '--scale', '1', '--max', '9600', '9601']],
    ['slow rate', { crystal: '14745600', scale: '1', max: '921600', rate: '50' },
     ['--crystal', '14745600', '--scale', '1', '--max', '921600', '50']],
  ];
  // The six results, labelled with the captions of veltrane-calc's lines.
  const captions = ['Exact Baudrate', 'Divisor Value', 'Times Clock Value', 'Clock Prescaler',
                    'Next Higher Possible Baudrate', 'Next Lower Possible Baudrate'];
  const labels = { crystal: 'Crystal Frequency', scale: 'Baudrate Divisor Value',
                   max: 'Highest Baudrate', rate: 'Desired Baudrate' };
  const fill = async (boxes) => {
    await page.click('aria/18MBaud[role="button"]');
    if (boxes.preset) {
      await page.click(`aria/${boxes.preset}[role="button"]`);
    }
    let last = null;
    for (const key of ['crystal', 'scale', 'max', 'rate']) {
      if (boxes[key] !== undefined) {
        last = await type(labels[key], boxes[key]);
      }
    }
    return last;
  };

  for (const [name, boxes, args] of queries) {
    await check(`query: ${name}`, async () => {
      const expected = calcOutput(args, [0, 1]).stdout;  // 1: the rate is refused
      await (await fill(boxes)).press('Enter');
      expectEqual(await text('#lines'), expected, 'result lines');
      const shown = {};
      for (const caption of captions) {
        const line = expected.split('\n').find((l) => l.startsWith(`${caption} : `));
        shown[caption] = line.slice(caption.length + 3);
        expectEqual(await value(caption), shown[caption], caption);
      }
      // The summary in the page's one live region.
      const result = (caption) => `${caption} ${shown[caption]}`;
      expectEqual(await text('#status'), shown['Exact Baudrate'] !== 'N/A'
        ? `${result('Exact Baudrate')}: ${result('Divisor Value')}, ${
          result('Times Clock Value')}, ${result('Clock Prescaler')}.`
        : `${args.at(-1)} cannot be reached: ${result('Next Higher Possible Baudrate')}, ${
          result('Next Lower Possible Baudrate')}.`, 'announced');
    });
  }

  await check('one live region', async () => expectEqual(
    await page.$$eval('[aria-live], [role=status], [role=alert], [role=log], output',
                      (all) => all.map((e) => e.id).join()), 'status', 'live regions'));

  // Each preset button fills the boxes as veltrane-calc's --preset of the same name does, by
  // what its help says of each ("15M: crystal 60000000, scale 1, bound 15000000").
  await check('presets as veltrane-calc has them', async () => {
    const help = calcOutput(['--help']).stdout.replace(/\s+/g, ' ');
    const listed = [...help.matchAll(
      /(\w+)(?: \(default\))?: crystal (\d+), scale (-?\d+), bound (\d+)/g)];
    expectEqual(await page.$$eval('.presets button', (buttons) =>
      buttons.map((button) => button.textContent.replace(/Baud$/, '')).join()),
                listed.map(([, name]) => name).join(), 'the preset buttons');
    for (const [, name, crystal, scale, max] of listed) {
      await page.click(`aria/${name}Baud[role="button"]`);
      const shown = [];
      for (const key of ['crystal', 'scale', 'max']) {
        shown.push(await value(labels[key]));
      }
      expectEqual(shown.join(), [crystal, scale, max].join(), `the boxes after ${name}`);
    }
  });

  // A preset, or a change to a box the calculator reads, takes the answers that read it away.
  await check('no stale answers', async () => {
    for (const [change, cleared] of [
      [() => page.click('aria/15MBaud[role="button"]'), 'a preset'],
      [() => type('Crystal Frequency', '1843200'), 'the crystal typed'],
      [() => type('Desired Baudrate', '9600'), 'the rate typed']]) {
      await (await fill({ rate: '115200' })).press('Enter');
      await page.click('aria/Show Table[role="button"]');
      await change();
      expectEqual(await value('Divisor Value'), '', `the results after ${cleared}`);
      expectEqual(await text('#lines'), '', `the lines after ${cleared}`);
      expectEqual(await page.$eval('#report', (report) => report.hidden), true,
                  `the report after ${cleared}`);
    }
  });

  // Refused values: name, boxes, the box whose message shows (the clock: the form's line), and
  // veltrane-calc's arguments; its one line on standard error is the option and the message.
  const options = { crystal: '--crystal', scale: '--scale', max: '--max', rate: 'RATE',
                    clock: '--crystal/--scale/--max' };
  const refusals = [
    ['crystal not a number', { crystal: 'abc', rate: '9600' }, 'crystal',
     ['--crystal', 'abc', '9600']],
    ['crystal past 32 bits', { crystal: '4294967296', rate: '9600' }, 'crystal',
     ['--crystal', '4294967296', '9600']],
    ['crystal zero', { crystal: '0', rate: '9600' }, 'crystal', ['--crystal', '0', '9600']],
    ['scale zero', { scale: '0', rate: '9600' }, 'scale', ['--scale', '0', '9600']],
    ['scale with a plus', { scale: '+2', rate: '9600' }, 'scale', ['--scale', '+2', '9600']],
    ['bound empty', { max: '', rate: '9600' }, 'max', ['--max', '', '9600']],
    ['rate with trailing text', { rate: '115200baud' }, 'rate', ['115200baud']],
    ['rate in hex', { rate: '0x10' }, 'rate', ['0x10']],
    ['rate with a blank', { rate: ' 9600' }, 'rate', [' 9600']],
    ['clock out of range', { scale: '60', rate: '9600' }, 'clock', ['--scale', '60', '9600']],
    ['bound past the clock limit', { scale: '3', max: '38177488', rate: '9600' }, 'clock',
     ['--scale', '3', '--max', '38177488', '9600']],
  ];
  for (const [name, boxes, shown, args] of refusals) {
    await check(`refusal: ${name}`, async () => {
      const line = calcOutput(args, [2]).stderr;
      await (await fill(boxes)).press('Enter');
      const shownText = shown === 'clock' ? await text('#clock-error')
                                          : await message(labels[shown]);
      expectEqual(`veltrane-calc: ${options[shown]}: ${shownText}\n`, line, 'message');
      const marked = await page.$$eval('#calculator [aria-invalid="true"]',
                                       (inputs) => inputs.map((input) => input.id).join());
      expectEqual(marked, shown === 'clock' ? 'crystal,scale,max' : shown, 'marked');
      expectEqual(await value('Exact Baudrate'), '', 'the results cleared');
    });
  }

  // The link answers: the report table's cells as veltrane-calc's text table.
  const reportRows = () => page.$$eval('#report-table tr', (trs) =>
    trs.map((tr) => [...tr.cells].map((cell) => cell.textContent)));
  // A table's rows as veltrane-calc prints them, after the lines above it ("Caption : value").
  const textRows = (text) => {
    const lines = text.trimEnd().split('\n');
    while (lines.length > 0 && lines[0].includes(' : ')) {
      lines.shift();
    }
    return lines.map((l) => l.trim().split(/ {2,}/));
  };
  const expectTable = async (expected) =>
    expectEqual(JSON.stringify(await reportRows()), JSON.stringify(textRows(expected)),
                'table cells');
  const conditions = ['--frame', '7E1', '--ppm', '50', '--far-end', '0.5'];
  const linkArgs = ['--crystal', '1843200', '--scale', '1', '--max', '460800', ...conditions];
  const fillLink = async (rate = '250000') => {
    await fill({ crystal: '1843200', scale: '1', max: '460800', rate });
    await type('Frame', '7E1');
    await type('Crystal Tolerance (ppm)', '50');
    return type('Far End Error (%)', '0.5');
  };

  // One standard-rate table with a frame, a crystal tolerance and a far end, and its CSV
  // download byte for byte.
  // The heading, the copied text's first line and the CSV's file name name the inputs.
  const inputs = 'Crystal Frequency 1843200, Baudrate Divisor Value 1, Highest Baudrate 460800, ' +
                 'Frame 7E1, Crystal Tolerance (ppm) 50, Far End Error (%) 0.5, ' +
                 'Far End Sampling 16, Desired Baudrate 250000';
  await check('link table, its text and its CSV download', async () => {
    await (await fillLink()).press('Enter');
    const table = calcOutput([...linkArgs, '--table', '250000'], [0, 1]).stdout;
    await expectTable(table);
    expectEqual(await text('#report-title'), `Standard rates: ${inputs}`, 'heading');
    expectEqual(await text('#status'), 'Standard rates: 20 rows.', 'announced');

    // What the page hands the clipboard (headless Chromium keeps none of its own).
    await page.evaluate(() => {
      navigator.clipboard.writeText = async (copied) => { window.copied = copied; };
    });
    await page.click('aria/Copy as Text[role="button"]');
    expectEqual(await page.evaluate(() => window.copied),
                `Standard rates: ${inputs}\n\n${table}`, 'copied text');

    const client = await page.createCDPSession();
    await client.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.click('aria/Download CSV[role="button"]');
    const file = join(downloads, 'veltrane-table_crystal1843200_scale1_max460800_frame7E1_' +
                                 'ppm50_farEnd0.5_rate250000.csv');
    for (let i = 0; i < 100 && !existsSync(file); ++i) {
      await new Promise((done) => setTimeout(done, 100));
    }
    const csv = calcOutput([...linkArgs, '--table', '--csv', '250000'], [0, 1]).stdout;
    expectEqual(readFileSync(file, 'utf8'), csv, 'CSV download');
  });

  // The other link answers at the same conditions: how each is asked for, and veltrane-calc's
  // arguments (the crystal finder takes no crystal: it ranks the catalogue's).
  const answers = [
    ['settings by margin', async () => {
      await fillLink('115200');
      await page.select('aria/Settings for the desired rate by[role="combobox"]', 'margin');
      await page.click('aria/Show Settings[role="button"]');
    }, [...linkArgs, '--alternatives=10', '--rank', 'margin', '115200']],
    ['decode', async () => {
      await fillLink();
      await (await type('Registers (D,T,P)', '0x0001,16,0xe6')).press('Enter');
    }, [...linkArgs, '--decode', '0x0001,16,0xe6']],
    ['crystal finder', async () => {
      await fillLink();
      await page.click('aria/Find Crystals[role="button"]');
      // Ranked on the page's worker: the report is busy until the answer is shown.
      await page.waitForSelector('#report[aria-busy]', { timeout: 5000 }).catch(() => {});
      await page.waitForSelector('#report:not([aria-busy]):not([hidden])', { timeout: 60000 });
      expectEqual(await page.evaluate(() => document.activeElement.id), 'find-crystals',
                  'the focus kept');
      expectEqual(await text('#status'), 'Crystals: 10 rows.', 'the end announced');
    }, ['--scale', '1', '--max', '460800', ...conditions, '--find-crystal', '--top', '10']],
  ];
  for (const [name, ask, args] of answers) {
    await check(`link answer: ${name}`, async () => {
      await ask();
      const text = calcOutput(args).stdout;
      // The settings come after the desired rate's lines.
      await expectTable(text);
    });
  }

  // A calculator box refused for a link answer is named in the link's line.
  await check('a calculator value refused for a link answer', async () => {
    await fillLink();
    await type('Crystal Frequency', 'abc');
    await page.click('aria/Show Table[role="button"]');
    const line = calcOutput(['--crystal', 'abc', '--table'], [2]).stderr;
    expectEqual(`veltrane-calc: --crystal: ${await message('Crystal Frequency')}\n`, line,
                'the message beside the box');
    expectEqual(await text('#link-error'),
                `Crystal Frequency: ${await message('Crystal Frequency')}`, "the link's line");
    await type('Crystal Frequency', '1843200');
  });

  // Each box says its unit or its terms beside its label, and a box that takes a sign or a list
  // offers a minus, a blank and a comma on a phone's keyboard (no number pad).
  await check('hints', async () => {
    const boxes = await page.$$eval('form input:not([readonly])', (all) => all.map((input) => ({
      id: input.id,
      hint: input.getAttribute('aria-describedby').split(' ')
        .map((id) => document.getElementById(id)).find((e) => e.classList.contains('hint'))
        ?.textContent ?? '',
      mode: input.inputMode,
    })));
    expectEqual(boxes.filter((b) => !b.hint).map((b) => b.id).join(), '', 'boxes without a hint');
    expectEqual(boxes.filter((b) => ['scale', 'far-end', 'rates'].includes(b.id) && b.mode)
      .map((b) => b.id).join(), '', 'signed boxes and lists with a number pad');
  });

  // Every mode of veltrane-calc, several desired rates at once: the copied text (after its
  // heading) as veltrane-calc prints it, the table's cells where that is one table, and the CSV
  // download byte for byte, each against veltrane-calc's own output for the same values.
  const csvDownload = async () => {
    const before = new Set(readdirSync(downloads));
    await page.click('aria/Download CSV[role="button"]');
    for (let i = 0; i < 100; ++i) {
      const file = readdirSync(downloads).find((f) => !before.has(f) && f.endsWith('.csv'));
      if (file) {
        const csv = readFileSync(join(downloads, file), 'utf8');
        rmSync(join(downloads, file));
        return csv;
      }
      await new Promise((done) => setTimeout(done, 100));
    }
    throw new Error('no CSV downloaded');
  };
  const copiedText = async () => {
    await page.evaluate(() => {
      navigator.clipboard.writeText = async (copied) => { window.copied = copied; };
    });
    await page.click('aria/Copy as Text[role="button"]');
    const copied = await page.evaluate(() => window.copied);
    return copied.slice(copied.indexOf('\n\n') + 2);  // after the heading
  };
  const clockArgs = ['--crystal', '1843200', '--scale', '1', '--max', '460800'];
  const frameAndPpm = ['--frame', '7E1', '--ppm', '50'];
  const uart = ['--far-end-uart', '16x,16000000'];
  const modes = [
    // name, button, boxes (far end: a percentage or a UART), 'table' where veltrane-calc prints
    // one table (its cells are compared too), veltrane-calc's arguments
    ['each rate', 'Calculate Each', { rates: '9600 17000000' }, 'text',
     [...clockArgs, '9600', '17000000']],
    ['coverage', 'Coverage', {}, 'text', [...clockArgs, '--coverage']],
    ['pair with a 16x far end, one rate above the bound', 'Pair with Far End',
     { rates: '115200, 9600, 500000', uart: true }, 'text',
     [...clockArgs, ...frameAndPpm, ...uart, '115200', '9600', '500000']],
    ['table against a 16x far end', 'Show Table', { rates: '250000', uart: true }, 'table',
     [...clockArgs, ...frameAndPpm, ...uart, '--table', '250000']],
    ['closest settings', 'Best Setting', { rates: '115200 250000' }, 'text',
     [...clockArgs, ...conditions, '--exhaustive', '115200', '250000']],
    ['settings with the most margin', 'Best Setting', { rates: '115200 250000', rank: 'margin' },
     'text',
     [...clockArgs, ...conditions, '--exhaustive', '--rank', 'margin', '115200', '250000']],
    ['three settings for two rates', 'Show Settings', { rates: '9600,115200', count: '3' },
     'text',
     [...clockArgs, ...conditions, '--alternatives=3', '9600', '115200']],
    ['closest settings against a 16x far end', 'Best Setting',
     { rates: '115200 250000', uart: true }, 'text',
     [...clockArgs, ...frameAndPpm, ...uart, '--exhaustive', '115200', '250000']],
    ['three settings by margin against a 16x far end', 'Show Settings',
     { rates: '9600,115200', count: '3', rank: 'margin', uart: true }, 'text',
     [...clockArgs, ...frameAndPpm, ...uart, '--alternatives=3', '--rank', 'margin', '9600',
      '115200']],
    ['registers decoded against a 16x far end', 'Decode', { registers: '2,16,152', uart: true },
     'table', [...clockArgs, ...frameAndPpm, ...uart, '--decode', '2,16,152']],
    ['crystals for own rates', 'Find Crystals', { rates: '250000 500000', top: '5' }, 'table',
     ['--scale', '1', '--max', '460800', ...conditions, '--find-crystal', '--top', '5', '250000',
      '500000']],
  ];
  for (const [name, button, boxes, shownAs, args] of modes) {
    await check(`mode: ${name}`, async () => {
      await fillLink();
      await page.select('#rank', boxes.rank ?? 'deviation');
      if (boxes.uart) {
        await type('Far End Error (%)', '');
        await page.select('aria/Far End UART[role="combobox"]', '16x');
        await type('Far End Clock (Hz)', '16000000');
      }
      for (const [label, key] of [['Desired Baudrates', 'rates'], ['Count', 'count'],
                                  ['Top', 'top']]) {
        await type(label, boxes[key] ?? (key === 'rates' ? '' : '10'));
      }
      if (boxes.registers) {
        await type('Registers (D,T,P)', boxes.registers);
      }
      await page.click(`aria/${button}[role="button"]`);
      await page.waitForSelector('#report:not([aria-busy]):not([hidden])', { timeout: 60000 });
      const expected = calcOutput(args, [0, 1]).stdout;
      expectEqual(await copiedText(), expected, 'the copied text');
      if (shownAs === 'table') {
        await expectTable(expected);
      }
      expectEqual(await csvDownload(), calcOutput([...args, '--csv'], [0, 1]).stdout, 'the CSV');
      await page.select('aria/Far End UART[role="combobox"]', '');
      await type('Far End Clock (Hz)', '');
      await type('Desired Baudrates', '');
    });
  }

  await check('mode values refused', async () => {
    await fillLink();
    for (const [label, typed, button, args, shown = label] of [
      ['Far End Clock (Hz)', '0', 'Pair with Far End', ['--far-end-uart', '16x,0']],
      ['Far End Clock (Hz)', '16000000', 'Show Table',
       ['--far-end', '0.5', '--far-end-uart', '16x,16000000'], 'Far End UART'],
      ['Count', '0', 'Show Settings', ['--alternatives=0']],
      ['Top', '1001', 'Find Crystals', ['--find-crystal', '--top', '1001']],
      ['Desired Baudrates', '9600 96OO', 'Calculate Each', ['9600', '96OO']]]) {
      await page.select('aria/Far End UART[role="combobox"]',
                        args.includes('--far-end-uart') ? '16x' : '');
      await type('Far End Error (%)', args.includes('--far-end') ? '0.5' : '');
      await type(label, typed);
      await page.click(`aria/${button}[role="button"]`);
      const line = calcOutput(args, [2]).stderr;
      const option = line.slice('veltrane-calc: '.length, line.indexOf(': ', 15));
      expectEqual(line, `veltrane-calc: ${option}: ${await message(shown)}\n`, `${label} ${typed}`);
      await type(label, label === 'Count' || label === 'Top' ? '10' : '');
      await page.select('aria/Far End UART[role="combobox"]', '');
    }
    await type('Far End Error (%)', '');
  });

  await check('link values refused', async () => {
    for (const [label, typed, args] of [
      ['Frame', '8X1', ['--table', '--frame', '8X1']],
      ['Crystal Tolerance (ppm)', '-1', ['--table', '--ppm', '-1']],
      ['Far End Error (%)', '1.23456', ['--table', '--far-end', '1.23456']],
      ['Registers (D,T,P)', '2,3,152', ['--decode', '2,3,152']],
      ['Registers (D,T,P)', '2,16', ['--decode', '2,16']]]) {
      await type('Frame', '8N1');
      await type('Crystal Tolerance (ppm)', '');
      await type('Far End Error (%)', '');
      await (await type(label, typed)).press('Enter');
      const line = calcOutput(args, [2]).stderr;
      expectEqual(line, `veltrane-calc: ${args.at(-2)}: ${await message(label)}\n`, label);
      expectEqual(await page.$eval('#report', (report) => report.hidden), true, 'no report');
    }
  });

  // A far end by its error receives at the sampling beside it, 16 when the box is empty: each
  // answer that takes it says so as veltrane-calc does, a refused one gets veltrane-calc's
  // message, and the box takes a value only with such a far end.
  await check('far end sampling', async () => {
    await fillLink();
    await type('Far End Error (%)', '1.5');
    await type('Far End Sampling', '8');
    await type('Count', '3');
    await type('Top', '5');
    await type('Registers (D,T,P)', '2,16,152');
    await page.select('#rank', 'deviation');
    const sampled = [...frameAndPpm, '--far-end', '1.5', '--far-end-sampling', '8'];
    for (const [button, args] of [
      ['Show Table', [...clockArgs, ...sampled, '--table', '250000']],
      ['Best Setting', [...clockArgs, ...sampled, '--exhaustive', '250000']],
      ['Show Settings', [...clockArgs, ...sampled, '--alternatives=3', '250000']],
      ['Decode', [...clockArgs, ...sampled, '--decode', '2,16,152']],
      ['Find Crystals', ['--scale', '1', '--max', '460800', ...sampled, '--find-crystal', '--top',
                         '5']]]) {
      await page.click(`aria/${button}[role="button"]`);
      if (button === 'Find Crystals') {  // ranked on the page's worker
        await page.waitForSelector('#report[aria-busy]', { timeout: 5000 }).catch(() => {});
      }
      await page.waitForSelector('#report:not([aria-busy]):not([hidden])', { timeout: 60000 });
      expectEqual(await copiedText(), calcOutput(args, [0, 1]).stdout, button);
    }
    await type('Far End Sampling', '33');
    await page.click('aria/Show Table[role="button"]');
    const line = calcOutput(['--table', '--far-end', '1.5', '--far-end-sampling', '33'], [2])
      .stderr;
    expectEqual(line, `veltrane-calc: --far-end-sampling: ${await message('Far End Sampling')}\n`,
                'refused');
    const disabled = () => page.$eval('#far-end-sampling', (input) => input.disabled);
    await page.select('aria/Far End UART[role="combobox"]', '16x');
    expectEqual(await disabled(), true, 'with a far-end UART');
    await page.select('aria/Far End UART[role="combobox"]', '');
    expectEqual(await disabled(), false, 'with the far end by its error');
    await type('Far End Sampling', '');
    const farEnd = await box('Far End Error (%)');
    await farEnd.click({ clickCount: 3 });
    await farEnd.press('Backspace');
    expectEqual(await disabled(), true, 'with the far end unknown');

    // The crystals whose clock at the scale is out of range are left out, as veltrane-calc says.
    for (const scale of ['8', '1']) {
      await fill({ crystal: '1843200', scale, max: '460800', rate: '115200' });
      await page.click('aria/Find Crystals[role="button"]');
      await page.waitForSelector('#report[aria-busy]', { timeout: 5000 }).catch(() => {});
      await page.waitForSelector('#report:not([aria-busy]):not([hidden])', { timeout: 60000 });
      const said = calcOutput(['--scale', scale, '--max', '460800', ...frameAndPpm, '--find-crystal', '--top',
                               '5'],
                              [0]).stderr.replace(/^veltrane-calc: --find-crystal: |\n$/g, '');
      expectEqual(await page.$eval('#report-note', (note) => (note.hidden ? '' : note.textContent)),
                  said, `left out at scale ${scale}`);
    }
    await type('Count', '10');
    await type('Top', '10');
    await type('Registers (D,T,P)', '');
  });

  // The page as a phone, a desk and paper show it, in both schemes: no sideways scrolling from
  // 320 CSS px (a table scrolls in its own box), touch targets of at least 24 px, text at 4.5:1
  // and verdict marks at 3:1 against what is behind them, and on paper every table whole and no
  // button. Shown: a refusal beside an empty box's placeholder, then a table with tight and
  // failing rates.
  const showRefusalAndVerdicts = [
    async () => {
      await type('Far End Error (%)', '');
      await (await type('Crystal Tolerance (ppm)', '-1')).press('Enter');
    },
    async () => { await (await type('Crystal Tolerance (ppm)', '15000')).press('Enter'); },
  ];
  const measure = () => page.evaluate(() => {
    const rgba = (text) => {
      const [r, g, b, a = 1] = text.match(/[\d.]+/g).map(Number);
      return [r, g, b, a];
    };
    const over = ([r, g, b, a], [br, bg, bb]) =>
      [r * a + br * (1 - a), g * a + bg * (1 - a), b * a + bb * (1 - a)];
    const background = (element) => {
      const layers = [];
      for (let e = element; e; e = e.parentElement) {
        layers.push(rgba(getComputedStyle(e).backgroundColor));
      }
      return layers.reverse().reduce((behind, layer) => over(layer, behind), [255, 255, 255]);
    };
    const luminance = (rgb) => rgb.map((c) => {
      const v = c / 255;
      return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    }).reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
    const contrast = (colour, element) => {
      const behind = background(element);
      const [l1, l2] = [luminance(over(rgba(colour), behind)), luminance(behind)]
        .sort((a, b) => b - a);
      return (l1 + 0.05) / (l2 + 0.05);
    };
    const shown = (e) => e.getClientRects().length > 0 &&
                         getComputedStyle(e).visibility !== 'hidden';
    const low = [];
    for (const e of document.querySelectorAll('body *')) {
      if (!shown(e) || e.disabled) {
        continue;
      }
      const own = [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.data.trim());
      const value = (e.matches('input, select') && e.value) || '';
      const name = `${e.tagName.toLowerCase()}#${e.id}.${e.className} ` +
                   `"${(value || e.textContent).trim().slice(0, 20)}"`;
      if (own || value) {
        const ratio = contrast(getComputedStyle(e).color, e);
        if (ratio < 4.5) low.push(`${name}: text ${ratio.toFixed(2)}`);
      }
      if (e.matches('input[placeholder]') && !e.value) {
        const ratio = contrast(getComputedStyle(e, '::placeholder').color, e);
        if (ratio < 4.5) low.push(`${name}: placeholder ${ratio.toFixed(2)}`);
      }
      if (e.matches('td.tight, td.fails')) {
        const ratio = contrast(getComputedStyle(e).borderLeftColor, e);
        if (ratio < 3) low.push(`${name}: mark ${ratio.toFixed(2)}`);
      }
      if (e.matches('[aria-invalid="true"]')) {
        const ratio = contrast(getComputedStyle(e).outlineColor, e.parentElement);
        if (ratio < 3) low.push(`${name}: invalid mark ${ratio.toFixed(2)}`);
      }
      if (e.matches('button, input, select') && !e.closest('table')) {
        const { width, height } = e.getBoundingClientRect();
        if (width < 24 || height < 24) low.push(`${name}: target ${width}x${height}`);
      }
    }
    return { width: document.documentElement.scrollWidth, low,
             verdicts: document.querySelectorAll('td.tight, td.fails').length };
  });
  for (const scheme of ['light', 'dark']) {
    await check(`layout and contrast: ${scheme}`, async () => {
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      await fillLink();
      for (const width of [320, 390, 1280]) {
        await page.setViewport({ width, height: 800 });
        for (const show of showRefusalAndVerdicts) {
          await show();
          const { width: shownWidth, low } = await measure();
          expectEqual(shownWidth, width, `the page's width at ${width} px`);
          expectEqual(low.join('\n'), '', `too low at ${width} px`);
        }
      }
      const { verdicts } = await measure();
      expectEqual(verdicts > 0, true, 'tight or failing rates shown');
    });
  }
  await check('print: every table whole, no button', async () => {
    await fillLink();
    await (await type('Crystal Tolerance (ppm)', '15000')).press('Enter');
    await page.emulateMediaType('print');
    // A4 landscape less 1 cm on each side, at 96 px to the inch.
    await page.setViewport({ width: 1047, height: 700 });
    const { buttons, table, frame } = await page.evaluate(() => ({
      buttons: [...document.querySelectorAll('button')].filter((b) => b.getClientRects().length)
        .map((b) => b.textContent),
      table: document.querySelector('#report-table').getBoundingClientRect().right,
      frame: document.documentElement.clientWidth,
    }));
    expectEqual(buttons.join(', '), '', 'buttons printed');
    expectEqual(table <= frame, true, `the table (to ${table} px) within the paper (${frame} px)`);
    await page.emulateMediaType(null);
    await page.setViewport({ width: 800, height: 600 });
  });

  // A link carries every input and the answer shown: opened, it fills the boxes and shows the
  // answers; Calculate and each link answer keep the address current, and Copy Link copies it.
  await check('the link round trip', async () => {
    const linked = await browser.newPage();
    watch(linked);
    const cells = () => linked.$$eval('#report-table tr', (trs) =>
      trs.map((tr) => [...tr.cells].map((cell) => cell.textContent)));
    try {
      await linked.goto(`${url}?crystal=1843200&scale=-2&max=460800&rate=115200&frame=7E1` +
                        '&ppm=50&far-end=0.5&mode=settings&rank=margin');
      await linked.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
      const clock = ['--crystal', '1843200', '--scale', '-2', '--max', '460800'];
      expectEqual(await linked.$eval('#lines', (e) => e.textContent),
                  calcOutput([...clock, '115200'], [0, 1]).stdout, 'the result lines');
      const settings = calcOutput([...clock, ...conditions, '--alternatives=10', '--rank',
                                   'margin', '115200']).stdout;
      expectEqual(JSON.stringify(await cells()),
                  JSON.stringify(textRows(settings.slice(settings.indexOf('\n') + 1))), 'settings');

      const address = () => linked.evaluate(() => location.search);
      await linked.$eval('#rate', (input) => { input.value = '9600'; });
      await linked.click('#calculate');
      expectEqual(await address(), '?crystal=1843200&scale=-2&max=460800&rate=9600&frame=7E1' +
                  '&ppm=50&far-end=0.5&mode=settings&rank=margin&count=10',
                  'the address after Calculate');
      await linked.click('#decode');
      const decoded = await address();
      expectEqual(decoded.endsWith('&mode=decode&registers=2%2C16%2C152'), true, decoded);
      await linked.evaluate(() => {
        navigator.clipboard.writeText = async (copied) => { window.copied = copied; };
      });
      await linked.click('#copy-link');
      expectEqual(await linked.evaluate(() => window.copied), `${url}${decoded}`,
                  'the link copied');

      // The far end by its UART and several rates.
      await linked.goto(`${url}?crystal=1843200&scale=1&max=460800&frame=8N1&far-end-kind=osr` +
                        '&far-end-clock=48000000&rates=115200+250000&mode=table');
      await linked.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
      expectEqual(JSON.stringify(await cells()), JSON.stringify(textRows(calcOutput(
        ['--crystal', '1843200', '--scale', '1', '--max', '460800', '--far-end-uart',
         'osr,48000000', '--table', '115200', '250000'], [0, 1]).stdout)), 'table');
    } finally {
      await linked.close();
    }
  });

  // Where the module cannot load, the page says what it needs, and Enter submits nothing; without
  // script, the notice shows.
  await check('without modules', async () => {
    const { server: wrongServer, url: wrongUrl } =
      await servePage(pageDir, { '.js': 'text/plain' });
    try {
      for (const [where, address, script] of [
        ['.js as text/plain', wrongUrl, true],
        ['a file', `file://${join(pageDir, 'index.html')}`, true],
        ['no script', url, false]]) {
        const bare = await browser.newPage();
        try {
          await bare.setJavaScriptEnabled(script);
          await bare.goto(address);
          if (script) {
            await bare.waitForFunction(
              () => document.getElementById('status').textContent.includes('served over HTTP'),
              { timeout: 5000 });
          } else {
            expectEqual(await bare.$eval('noscript', (e) => e.textContent.length > 0), true,
                        'notice');
          }
          await bare.type('#crystal', '1');
          await bare.keyboard.press('Enter');
          await new Promise((done) => setTimeout(done, 200));
          expectEqual(bare.url(), address, `the address after Enter, ${where}`);
        } finally {
          await bare.close();
        }
      }
    } finally {
      wrongServer.close();
    }
  });

  // After one visit the page loads and calculates with no server and the network off: the
  // service worker serves every file, the core's worker's included (the crystal finder).
  await check('offline after one visit', async () => {
    const { server: once, url: onceUrl } = await servePage(pageDir);
    const offline = await browser.newPage();
    offline.on('pageerror', (error) => errors.push(error.message));
    try {
      await offline.goto(onceUrl);
      await offline.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
      await offline.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 20000 });
      await new Promise((done) => once.close(done));
      await offline.setOfflineMode(true);
      await offline.goto(`${onceUrl}?crystal=1843200&scale=-2&max=460800&rate=115200` +
                         '&mode=crystals');
      await offline.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
      expectEqual(await offline.$eval('#lines', (e) => e.textContent),
                  calcOutput(['--crystal', '1843200', '--scale', '-2', '--max', '460800', '115200'])
                    .stdout, 'the result lines offline');
      await offline.waitForSelector('#report:not([aria-busy]):not([hidden])', { timeout: 60000 });
      expectEqual(await offline.$eval('#report-title', (e) => e.textContent.split(':')[0]),
                  'Crystals', 'the crystal finder offline');
    } finally {
      await offline.close();
      once.closeAllConnections?.();
    }
  });

  // The frame's timing as inline SVG, for the calculator's answer and for a row of the link
  // table: each bar where veltrane-calc --timing puts the sample, from earliest to latest of its
  // cell, the nearest marked, and the text alternative.
  await check('frame timing pictures', async () => {
    const framed = await browser.newPage();
    watch(framed);
    const expectFrame = async (figure, args) => {
      const rows = calcOutput(['--timing', '--json', ...args]).stdout.trim().split('\n')
        .map((line) => JSON.parse(line));
      const shown = await framed.$$eval(`#${figure} rect`, (rects) => rects.map((r) => ({
        kind: r.getAttribute('class'), lane: r.dataset.lane, bit: r.dataset.bit,
        x: Number(r.getAttribute('x')), width: Number(r.getAttribute('width')),
        earliest: Number(r.dataset.earliest), latest: Number(r.dataset.latest),
        nearest: r.getAttribute('stroke') === 'black' })));
      const spans = shown.filter((r) => r.kind === 'span');
      expectEqual(spans.length, rows.length, `${figure}: bars`);
      rows.forEach((row, i) => {
        const span = spans[i];
        const cell = shown.find((r) => r.kind === 'cell' && r.lane === span.lane &&
                                       r.bit === span.bit);
        expectEqual(span.lane, row.direction === 'there' ? '0' : '1', `${figure}: lane ${i}`);
        // veltrane-calc rounds to six decimals; the page keeps the core's doubles.
        expectEqual(Math.abs(span.earliest - row.earliest) <= 5e-7 &&
                    Math.abs(span.latest - row.latest) <= 5e-7, true,
                    `${figure}: bar ${i} at ${span.earliest} to ${span.latest}, wanted ${
                      row.earliest} to ${row.latest}`);
        expectEqual(Math.abs(span.x - (cell.x + span.earliest * cell.width)) < 1e-9 &&
                    Math.abs(span.x + span.width - (cell.x + span.latest * cell.width)) < 1e-9,
                    true, `${figure}: bar ${i} in its cell`);
        expectEqual(span.nearest, row.nearest, `${figure}: nearest ${i}`);
      });
    };
    try {
      await framed.goto(`${url}?frame=9E1&far-end=1.2&rate=115200`);
      await framed.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
      await expectFrame('calculator-frame', ['--frame', '9E1', '--far-end', '1.2', '115200']);
      // 16161616 in the table: the calculator refuses it, the best setting leaves its cell.
      await framed.goto(`${url}?frame=9E1&far-end=1.2&rate=16161616&mode=table`);
      await framed.waitForSelector('html[data-ready="true"]', { timeout: 20000 });
      expectEqual(await framed.$eval('#calculator-frame', (e) => e.hidden), true, 'no calculator picture');
      await framed.$$eval('#report-table tbody tr', (rows) =>
        rows.find((row) => row.cells[0].textContent === '16161616').click());
      await expectFrame('row-frame',
                        ['--frame', '9E1', '--far-end', '1.2', '--rank', 'margin', '16161616']);
      expectEqual(await framed.$eval('#row-frame svg', (e) => e.getAttribute('aria-label')
        .includes('the sample of Stop leaves its bit by up to 1.111 % of a bit')), true,
                  'the text alternative');
    } finally {
      await framed.close();
    }
  });

  await check('survey report', async () => {
    await page.click('aria/Run Survey[role="button"]');
    expectEqual(await text('#survey'), calcOutput(['--survey']).stdout, 'survey');
  });

  await check('no script errors', async () => expectEqual(errors.join('\n'), '', 'page errors'));
} finally {
  await close();
  server.close();
}

console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
