// Plays the game's web page in a real headless browser (Debian's chromium or
// firefox-esr, driven by puppeteer-core) and checks it against battle-sim:
//   node browser-test.mjs --browser chromium|firefox --url URL-of-the-page/
//        --battle-sim PATH --screen-grid PATH --announcements PATH
//        --viewer-chapters PATH --page-dir DIR --zip PATH-to-battle-web.zip --work DIR
//        [--axe PATH-to-axe.min.js]
//        [--only PATTERN]
// The page must be served from a sub-path (the URL's path is not "/"). Prints
// one "ok"/"not ok" line per check and closes with "N passed, N failed".

import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
for (const name of ['browser', 'url', 'battle-sim', 'screen-grid', 'announcements', 'viewer-chapters', 'page-dir', 'zip', 'work']) {
  if (!args[name]) {
    console.error(`browser-test: --${name} is missing`);
    process.exit(2);
  }
}
const kWidth = 640;
const kHeight = 480;
const kSeed = '7';
const kFramesChecked = 60;
const kLongPause = 3600000;
const work = args.work;
fs.mkdirSync(work, { recursive: true });

let passed = 0;
let failed = 0;
function report(ok, name, detail) {
  if (ok) {
    passed += 1;
    console.log(`ok - ${args.browser}: ${name}`);
  } else {
    failed += 1;
    console.log(`not ok - ${args.browser}: ${name}: ${detail}`);
  }
}
async function check(name, body) {
  // --only PATTERN runs the checks whose names match it alone.
  if (args.only && !new RegExp(args.only).test(name)) return;
  try {
    const detail = await body();
    report(detail === undefined || detail === true, name, detail);
  } catch (error) {
    report(false, name, error && error.stack ? error.stack.split('\n').slice(0, 3).join(' ') : error);
  }
}

// The frames battle-sim prints for a seed: each as its 60 row lines.
function traceFrames(seed, pauses) {
  const command = ['--trace', '--seed', seed];
  if (pauses) command.push('--pauses', String(pauses));
  const text = execFileSync(args['battle-sim'], command, { maxBuffer: 1 << 28 }).toString();
  const lines = text.split('\n');
  const frames = [];
  for (let i = 0; i + 60 < lines.length; i += 61) {
    if (!lines[i].startsWith('frame ')) throw new Error(`trace line ${i + 1}: ${lines[i]}`);
    frames.push({ header: lines[i], rows: lines.slice(i + 1, i + 61) });
  }
  return frames;
}

function launchOptions() {
  // A fresh profile, inside the work folder the caller removes.
  const profile = fs.mkdtempSync(path.join(work, 'profile-'));
  if (args.browser === 'firefox') {
    return {
      browser: 'firefox',
      executablePath: args['firefox-path'] || '/usr/bin/firefox-esr',
      headless: true,
      userDataDir: profile,
      profile,
    };
  }
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  return {
    browser: 'chrome',
    executablePath: args['chromium-path'] || '/usr/bin/chromium',
    headless: false, // --headless is among the flags
    args: flags,
    userDataDir: profile,
    profile,
  };
}

// Watches the page from its first script on: when each frame was drawn and
// which lines the live region got at which frame. The records come in the
// order of the changes, so each line is counted at the frame drawn before it.
function instrument() {
  window.__frameTimes = {};
  window.__announced = [];
  window.__keyTimes = [];
  document.addEventListener('keydown', () => window.__keyTimes.push(performance.now()), true);
  let frame = 0;
  new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === 'attributes') {
        if (record.target.id === 'screen') {
          frame += 1;
          window.__frameTimes[String(frame)] = performance.now();
        }
      } else if (record.target.id === 'actions') {
        for (const node of record.addedNodes) window.__announced.push(`frame ${frame}: ${node.textContent}`);
      }
    }
  }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-frame'] });
}

// Every page the tests open: what it logged as an error, what it failed to
// load, and errors it threw.
const troubles = [];
async function newPage(browser) {
  const page = await browser.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') troubles.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => troubles.push(`error: ${error.message}`));
  page.on('response', (response) => {
    if (response.status() >= 400) troubles.push(`${response.status()} ${response.url()}`);
  });
  return page;
}

async function openPage(browser, query) {
  const page = await newPage(browser);
  await page.setViewport({ width: 800, height: 600 });
  await page.evaluateOnNewDocument(instrument);
  await page.goto(new URL(query, args.url).href, { waitUntil: 'load' });
  return page;
}

async function frameNumber(page) {
  return page.evaluate(() => Number(document.getElementById('screen').dataset.frame || 0));
}

async function waitForFrame(page, number, timeout = 20000) {
  await page.waitForFunction(
    (n) => Number(document.getElementById('screen').dataset.frame || 0) >= n,
    { timeout, polling: 10 }, number);
  const now = await frameNumber(page);
  if (now !== number) throw new Error(`waited for frame ${number}, the page is at ${now}`);
}

// The canvas's pixels as a binary PPM.
async function canvasPpm(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 4) {
      text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    }
    return btoa(text);
  });
  const rgb = Buffer.from(base64, 'base64');
  return Buffer.concat([Buffer.from(`P6\n${kWidth} ${kHeight}\n255\n`), rgb]);
}

// Decodes the canvas with screen-grid and compares it with a trace frame;
// returns nothing when they are the same, else screen-grid's report.
async function compareWithFrame(page, frame, name) {
  const shot = path.join(work, `${name}.ppm`);
  const expected = path.join(work, `${name}.frame`);
  fs.writeFileSync(shot, await canvasPpm(page));
  fs.writeFileSync(expected, [frame.header, ...frame.rows].join('\n') + '\n');
  const result = spawnSync(args['screen-grid'], [shot, expected]);
  if (result.status === 0) return undefined;
  return `${name} (${frame.header}): ${result.stdout}${result.stderr}`.replace(/\n/g, ' | ');
}

// The canvas read back into its 30 rows of text by screen-grid.
async function canvasText(page, name) {
  const shot = path.join(work, `${name}.ppm`);
  fs.writeFileSync(shot, await canvasPpm(page));
  const result = spawnSync(args['screen-grid'], [shot]);
  return String(result.stdout).split('\n').slice(0, 30).join('\n');
}

// The canvas as the browser shows it, read back at the scale the page chose:
// a screenshot of its box in device pixels, each of the page's 640 x 480
// pixels taken at the centre of the device pixels it covers. A blurred or
// misplaced canvas decodes to the wrong colours or glyphs.
async function shownPpm(page) {
  const box = await page.$eval('#screen', (node) => {
    const rect = node.getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    // The browser places the canvas on whole device pixels; layout keeps
    // 1/64 px.
    return { x: Math.round(rect.x * ratio), y: Math.round(rect.y * ratio),
             width: Math.round(rect.width * ratio), height: Math.round(rect.height * ratio) };
  });
  // The whole viewport: a clipped screenshot rounds its box its own way.
  const shot = await page.screenshot({ encoding: 'base64', captureBeyondViewport: false });
  const base64 = await page.evaluate(async (png, box, w, h) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const copy = document.createElement('canvas');
    copy.width = image.naturalWidth;
    copy.height = image.naturalHeight;
    const context = copy.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, 0, copy.width, copy.height).data;
    let text = '';
    for (let y = 0; y < h; y += 1) {
      const sy = Math.min(copy.height - 1, Math.floor(box.y + (y + 0.5) * box.height / h));
      for (let x = 0; x < w; x += 1) {
        const sx = Math.min(copy.width - 1, Math.floor(box.x + (x + 0.5) * box.width / w));
        const i = (sy * copy.width + sx) * 4;
        text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
      }
    }
    return btoa(text);
  }, shot, box, kWidth, kHeight);
  return Buffer.concat([Buffer.from(`P6\n${kWidth} ${kHeight}\n255\n`), Buffer.from(base64, 'base64')]);
}

// As compareWithFrame, for the canvas as shown.
async function compareShownWithFrame(page, frame, name) {
  const shot = path.join(work, `${name}.ppm`);
  const expected = path.join(work, `${name}.frame`);
  fs.writeFileSync(shot, await shownPpm(page));
  fs.writeFileSync(expected, [frame.header, ...frame.rows].join('\n') + '\n');
  const result = spawnSync(args['screen-grid'], [shot, expected]);
  if (result.status === 0) return undefined;
  return `${name} (${frame.header}): ${String(result.stdout).split('\n').slice(0, 4).join(' | ')}${result.stderr}`;
}

async function pressKey(page) {
  await page.keyboard.press('KeyX');
}

// The viewer's status line beneath the page, and the frame it names.
async function viewerStatus(page) {
  return page.$eval('#viewer-status', (node) => node.textContent);
}

// Waits until the status line names frame n, paused, and no number is being
// typed; returns nothing then, else what the line says.
async function waitForViewer(page, n, total) {
  try {
    await page.waitForFunction(
      (want) => document.getElementById('viewer-status').textContent.startsWith(want)
        && !document.getElementById('viewer-status').textContent.includes('go to frame'),
      { timeout: 10000, polling: 10 }, `frame ${n} of ${total}  `);
    return undefined;
  } catch {
    return `waited for frame ${n}, the status line says |${await viewerStatus(page)}|`;
  }
}

// The viewer of seed kSeed, paused at its first frame.
async function openViewer(browser) {
  const page = await openPage(browser, `?seed=${kSeed}&watch`);
  await page.waitForFunction(() => document.getElementById('viewer-status').textContent !== '',
    { timeout: 60000, polling: 20 });
  await page.keyboard.press(' ');
  await page.waitForFunction(() => /  paused/.test(document.getElementById('viewer-status').textContent),
    { timeout: 5000, polling: 10 });
  await page.keyboard.press('Home');
  return page;
}

const options = launchOptions();
const browser = await puppeteer.launch(options);
try {
  const frames = traceFrames(kSeed, kFramesChecked);
  let announced = [];

  await check(`pauses 1 to ${kFramesChecked} of seed ${kSeed} decode to the trace's frames, each after a key`, async () => {
    const page = await openPage(browser, `?seed=${kSeed}&pause-ms=${kLongPause}`);
    const problems = [];
    for (let k = 1; k <= kFramesChecked; k += 1) {
      await waitForFrame(page, k);
      const problem = await compareWithFrame(page, frames[k - 1], `frame-${k}`);
      if (problem) problems.push(problem);
      if (k < kFramesChecked) await pressKey(page);
    }
    announced = await page.evaluate(() => window.__announced);
    await page.close();
    return problems.length === 0 ? undefined : problems.slice(0, 3).join(' ;; ');
  });

  await check('the live region announced the new action lines of those frames, once each', async () => {
    const expected = execFileSync(args.announcements, [kSeed, String(kFramesChecked)])
      .toString().trim().split('\n');
    if (JSON.stringify(announced) === JSON.stringify(expected)) return undefined;
    const at = expected.findIndex((line, i) => announced[i] !== line);
    return `first difference at ${at}: page |${announced[at]}| expected |${expected[at]}|`
      + ` (${announced.length} lines, expected ${expected.length})`;
  });

  await check('a key cuts a 4000 ms pause and the next frame appears within 100 ms', async () => {
    const page = await openPage(browser, `?seed=${kSeed}&pause-ms=4000`);
    const delays = [];
    for (let k = 1; k <= 4; k += 1) {
      await waitForFrame(page, k);
      await new Promise((resolve) => setTimeout(resolve, 200));
      await pressKey(page);
      await waitForFrame(page, k + 1, 3000);
      delays.push(await page.evaluate((next) => {
        const keys = window.__keyTimes;
        return window.__frameTimes[String(next)] - keys[keys.length - 1];
      }, k + 1));
    }
    await page.close();
    const slowest = Math.max(...delays);
    if (slowest < 100) return undefined;
    return `key to next frame took ${delays.map((d) => d.toFixed(1)).join(', ')} ms`;
  });

  await check('holding a key fast-forwards; a modifier alone does not cut the pause', async () => {
    const page = await openPage(browser, `?seed=${kSeed}&pause-ms=${kLongPause}`);
    await waitForFrame(page, 1);
    await page.keyboard.down('Shift');
    await page.keyboard.up('Shift');
    await new Promise((resolve) => setTimeout(resolve, 300));
    if ((await frameNumber(page)) !== 1) return 'Shift alone cut the pause';
    // Auto-repeat: the key held down sends keydown after keydown.
    for (let i = 0; i < 10; i += 1) {
      await page.keyboard.down('KeyX');
      await new Promise((resolve) => setTimeout(resolve, 30));
    }
    await page.keyboard.up('KeyX');
    await new Promise((resolve) => setTimeout(resolve, 200));
    const reached = await frameNumber(page);
    await page.close();
    return reached === 11 ? undefined : `ten key repeats led to frame ${reached}, not 11`;
  });

  await check('a tap on the canvas counts as one key', async () => {
    const page = await openPage(browser, `?seed=${kSeed}&pause-ms=${kLongPause}`);
    await waitForFrame(page, 1);
    await page.touchscreen.tap(400, 300);
    await waitForFrame(page, 2, 3000);
    await new Promise((resolve) => setTimeout(resolve, 300));
    const reached = await frameNumber(page);
    await page.close();
    return reached === 2 ? undefined : `one tap led to frame ${reached}`;
  });

  await check('the end prompt shows the last frame, its key stops the game, which keeps that frame', async () => {
    const all = traceFrames(kSeed);
    const last = all[all.length - 1];
    if (!last.header.endsWith(' end')) return `the trace ends with ${last.header}`;
    const page = await openPage(browser, `?seed=${kSeed}&pause-ms=0`);
    await page.waitForFunction(() => document.getElementById('screen').dataset.state === 'prompt',
      { timeout: 120000, polling: 50 });
    const shown = await frameNumber(page);
    if (shown !== all.length) return `the prompt came at frame ${shown}, the trace has ${all.length}`;
    const problem = await compareWithFrame(page, last, 'end');
    if (problem) return problem;
    const lastLines = await page.evaluate(() => window.__announced.slice(-1));
    if (lastLines[0] !== `frame ${shown}: Press any key to continue`) return `last announcement ${lastLines}`;
    await new Promise((resolve) => setTimeout(resolve, 300));
    if ((await page.evaluate(() => document.getElementById('screen').dataset.state)) !== 'prompt') {
      return 'the prompt did not wait for its key';
    }
    await pressKey(page);
    await page.waitForFunction(() => document.getElementById('screen').dataset.state === 'over',
      { timeout: 3000, polling: 20 });
    const status = await page.$eval('#status', (node) => node.textContent);
    if (status !== 'The game is over.') return `status line: ${status}`;
    await pressKey(page);
    await page.touchscreen?.tap?.(400, 300).catch(() => {});
    await new Promise((resolve) => setTimeout(resolve, 300));
    const after = await frameNumber(page);
    const stillThere = await compareWithFrame(page, last, 'stopped');
    await page.close();
    if (after !== shown) return `keys after the end drew frame ${after}`;
    return stillThere;
  });

  await check('with no seed: a game from the clock, its seed and a replay link beneath the page that plays it again', async () => {
    const page = await openPage(browser, `?pause-ms=${kLongPause}`);
    await waitForFrame(page, 1);
    const seedText = await page.$eval('#seed', (node) => node.textContent);
    const [href, watchHref] = await page.$$eval('#seed a', (nodes) => nodes.map((node) => node.href));
    const match = /^Seed (\d+), from the clock: replay this game \u00b7 watch it frame by frame$/.exec(seedText);
    if (!match) return `seed line: ${seedText}`;
    const expectedHref = new URL(`?seed=${match[1]}&pause-ms=${kLongPause}`, args.url).href;
    if (href !== expectedHref) return `replay link ${href}, expected ${expectedHref}`;
    const expectedWatch = new URL(`?seed=${match[1]}&watch`, args.url).href;
    if (watchHref !== expectedWatch) return `viewer link ${watchHref}, expected ${expectedWatch}`;
    // The seed line lies beneath the canvas, not on it.
    const canvasBottom = await page.$eval('#screen', (node) => node.getBoundingClientRect().bottom);
    const seedTop = await page.$eval('#seed', (node) => node.getBoundingClientRect().top);
    if (seedTop < canvasBottom) return 'the seed line overlaps the page';
    const clockFrame = await canvasPpm(page);
    await page.close();
    const replay = await newPage(browser);
    await replay.setViewport({ width: 800, height: 600 });
    await replay.goto(href, { waitUntil: 'load' });
    await waitForFrame(replay, 1);
    const replayFrame = await canvasPpm(replay);
    const replaySeed = await replay.$eval('#seed', (node) => node.textContent);
    // The seed's own trace agrees as well.
    const traced = await compareWithFrame(replay, traceFrames(match[1], 1)[0], 'replay-1');
    await replay.close();
    if (!replaySeed.startsWith(`Seed ${match[1]}: `)) return `replayed page says ${replaySeed}`;
    if (!clockFrame.equals(replayFrame)) return 'the replay starts with another frame';
    return traced;
  });

  await check('bad parameters: a plain message beneath the page and a game from the clock', async () => {
    const problems = [];
    for (const query of ['?seed=abc', '?seed=-1', '?pause-ms=99999999', '?speed=3', '?seed=1&seed=2',
      '?seed=7%00', '?seed=7&watch&pause-ms=0']) {
      const page = await openPage(browser, query);
      await waitForFrame(page, 1);
      const message = await page.$eval('#problem', (node) => (node.hidden ? '' : node.textContent));
      const seedText = await page.$eval('#seed', (node) => node.textContent);
      if (!message.endsWith('This is a game from the clock instead.')) problems.push(`${query}: message |${message}|`);
      if (!seedText.includes('from the clock')) problems.push(`${query}: seed line |${seedText}|`);
      await page.close();
    }
    return problems.length ? problems.join('; ') : undefined;
  });

  // The page's size on the screens people watch on: whole device-pixel
  // factors while they fill 80 % of the room, else the largest size that fits
  // at 4:3 (device widths a multiple of 4), the seed line in sight beneath.
  // Each: viewport width, height, device pixel ratio, then the canvas's CSS
  // width and height.
  const kViewports = [
    [390, 844, 3, 388, 291],
    [844, 390, 3, 1280 / 3, 960 / 3],
    [768, 1024, 2, 640, 480],
    [1280, 800, 1, 1000, 750],
    [1366, 768, 1, 956, 717],
    [3840, 2160, 1, 2560, 1920],
  ];
  await check('the viewport table: canvas size, the seed line in sight, the canvas as shown decodes to the trace', async () => {
    const problems = [];
    for (const [width, height, ratio, cssWidth, cssHeight] of kViewports) {
      const page = await newPage(browser);
      await page.setViewport({ width, height, deviceScaleFactor: ratio, isMobile: ratio > 1, hasTouch: ratio > 1 });
      await page.goto(new URL(`?seed=${kSeed}&pause-ms=${kLongPause}`, args.url).href, { waitUntil: 'load' });
      await waitForFrame(page, 1);
      await new Promise((resolve) => setTimeout(resolve, 100));
      const shown = await page.evaluate(() => {
        const box = document.getElementById('screen').getBoundingClientRect();
        const seed = document.getElementById('seed').getBoundingClientRect();
        return { width: box.width, height: box.height, seedBottom: seed.bottom, seedRight: seed.right,
                 innerWidth: window.innerWidth, innerHeight: window.innerHeight, ratio: window.devicePixelRatio,
                 hint: !document.getElementById('turn').hidden,
                 rendering: getComputedStyle(document.getElementById('screen')).imageRendering };
      });
      const at = `${width}x${height}@${ratio}`;
      if (shown.ratio !== ratio) problems.push(`${at}: the browser's device pixel ratio is ${shown.ratio}`);
      // Layout rounds to 1/64 px.
      const near = (a, b) => Math.abs(a - b) < 0.02;
      if (cssWidth !== null && (!near(shown.width, cssWidth) || !near(shown.height, cssHeight))) {
        problems.push(`${at}: canvas ${shown.width}x${shown.height}, expected ${cssWidth.toFixed(2)}x${cssHeight.toFixed(2)}`);
      }
      console.log(`# ${args.browser} ${at}: canvas ${shown.width.toFixed(2)} x ${shown.height.toFixed(2)} CSS px, seed line bottom ${shown.seedBottom.toFixed(1)}`);
      if (Math.abs(shown.height * 4 - shown.width * 3) > 0.1) problems.push(`${at}: not 4:3: ${shown.width}x${shown.height}`);
      if (shown.seedBottom > shown.innerHeight || shown.seedRight > shown.innerWidth) {
        problems.push(`${at}: the seed line ends at ${shown.seedRight}, ${shown.seedBottom}, outside ${shown.innerWidth}x${shown.innerHeight}`);
      }
      // Upright on a phone: the game spans the width and a hint says to turn it.
      const upright = height > width && width < kWidth;
      if (upright && shown.width < width * 0.99) problems.push(`${at}: the canvas spans ${shown.width} of ${width}`);
      if (shown.hint !== upright) problems.push(`${at}: the hint to turn the phone is ${shown.hint ? 'shown' : 'hidden'}`);
      if (shown.rendering !== 'pixelated' && shown.rendering !== 'crisp-edges') problems.push(`${at}: image-rendering ${shown.rendering}`);
      const problem = await compareShownWithFrame(page, frames[0], `viewport-${width}x${height}`);
      if (problem) problems.push(`${at}: ${problem}`);
      await page.close();
    }
    return problems.length ? problems.join(' ;; ') : undefined;
  });

  await check('title "Untitled"; a window resized takes the size of the rule at once', async () => {
    const page = await openPage(browser, `?seed=${kSeed}&pause-ms=${kLongPause}`);
    await waitForFrame(page, 1);
    const title = await page.title();
    await page.setViewport({ width: 2000, height: 1600 });
    await new Promise((resolve) => setTimeout(resolve, 100));
    const size = await page.$eval('#screen', (node) => `${node.getBoundingClientRect().width}x${node.getBoundingClientRect().height}`);
    await page.close();
    if (title !== 'Untitled') return `title ${title}`;
    return size === '1920x1440' ? undefined : `at 2000x1600 the canvas is ${size}`;
  });

  // The scaling rule, for a room of CSS pixels at a device pixel ratio: the
  // canvas's CSS width and height.
  const ruleSize = (roomWidth, roomHeight, ratio) => {
    const room = Math.min(roomWidth / kWidth, roomHeight / kHeight) * ratio;
    const whole = Math.floor(room);
    let device = whole * kWidth;
    if (whole < 1 || whole < 0.8 * room) {
      device = Math.floor((room * kWidth) / 4) * 4;
      const kept = (length) => Math.abs(length * 64 - Math.round(length * 64)) < 1e-6;
      for (let tried = device; tried > device - 400; tried -= 4) {
        if (kept(tried / ratio) && kept((tried * 3) / 4 / ratio)) { device = tried; break; }
      }
    }
    return [device / ratio, (device * 3) / 4 / ratio];
  };

  await check('fullscreen by f and by the button: the canvas takes the rule\'s size for the screen; f cuts no pause', async () => {
    const page = await openPage(browser, `?seed=${kSeed}&pause-ms=${kLongPause}`);
    await page.setViewport({ width: 1000, height: 700 });
    await waitForFrame(page, 1);
    const state = () => page.evaluate(() => {
      const box = document.getElementById('screen').getBoundingClientRect();
      return { full: document.fullscreenElement ? document.fullscreenElement.id : '', width: box.width, height: box.height,
               innerWidth: window.innerWidth, innerHeight: window.innerHeight, screenWidth: screen.width,
               screenHeight: screen.height, ratio: window.devicePixelRatio,
               computed: Module.battleChooseSize(screen.width, screen.height, window.devicePixelRatio) };
    });
    const near = (a, b) => Math.abs(a - b) < 0.02;
    const problems = [];
    const before = await state();
    const f = () => page.keyboard.press('f');
    // In fullscreen the game is alone on the screen: f (or Escape, the
    // browser's) leaves.
    for (const [how, act, leave] of [['f', f, f], ['the button', () => page.click('#fullscreen'), f]]) {
      await act();
      await new Promise((resolve) => setTimeout(resolve, 500));
      const full = await state();
      if (full.full === 'stage') {
        const [w, h] = ruleSize(full.innerWidth, full.innerHeight, full.ratio);
        if (!near(full.width, w) || !near(full.height, h)) problems.push(`${how}: fullscreen canvas ${full.width}x${full.height}, the rule gives ${w}x${h}`);
        if (full.width <= before.width) problems.push(`${how}: fullscreen did not grow the canvas (${before.width} to ${full.width})`);
        await leave();
        await new Promise((resolve) => setTimeout(resolve, 500));
        const back = await state();
        if (back.full !== '' || !near(back.width, before.width)) problems.push(`${how} again: ${JSON.stringify(back)}`);
      } else {
        console.log(`# ${args.browser}: ${how} gave no fullscreen in this headless browser; checked the size the page computes for its screen`);
        const [w, h] = ruleSize(full.screenWidth, full.screenHeight, full.ratio);
        if (!near(full.computed.width, w) || !near(full.computed.height, h)) {
          problems.push(`${how}: for the screen ${full.screenWidth}x${full.screenHeight} the page computes ${JSON.stringify(full.computed)}, the rule ${w}x${h}`);
        }
      }
    }
    const frame = await frameNumber(page);
    const label = await page.$eval('#fullscreen', (node) => node.getAttribute('aria-keyshortcuts'));
    await page.close();
    if (frame !== 1) problems.push(`f moved the game on to frame ${frame}`);
    if (label !== 'f') problems.push(`the button names the shortcut ${label}`);
    return problems.length ? problems.join(' ;; ') : undefined;
  });

  // A server of the test's own for a copy of the page, which it can stop (the
  // network gone) and start again with other files (a new build).
  const kTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
  function startServer(folder, port) {
    const sockets = new Set();
    const server = http.createServer((request, response) => {
      const name = decodeURIComponent(new URL(request.url, 'http://page/').pathname).replace(/^\//, '') || 'index.html';
      const file = path.join(folder, name);
      if (name.includes('/') || !fs.existsSync(file)) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': kTypes[path.extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
      response.end(fs.readFileSync(file));
    });
    server.on('connection', (socket) => { sockets.add(socket); socket.on('close', () => sockets.delete(socket)); });
    return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve({
      port: server.address().port,
      stop: () => new Promise((done) => { for (const socket of sockets) socket.destroy(); server.close(done); }),
    })));
  }

  await check('offline: after one visit the page opens and plays with the server gone; a new build replaces the cache', async () => {
    const site = fs.mkdtempSync(path.join(work, 'site-'));
    for (const file of fs.readdirSync(args['page-dir'])) fs.copyFileSync(path.join(args['page-dir'], file), path.join(site, file));
    let server = await startServer(site, 0);
    const base = `http://127.0.0.1:${server.port}/`;
    const query = `?seed=${kSeed}&pause-ms=${kLongPause}`;
    const page = await newPage(browser);
    await page.evaluateOnNewDocument(instrument);
    const problems = [];
    try {
      await page.goto(base + query, { waitUntil: 'load' });
      await waitForFrame(page, 1);
      await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, { timeout: 20000, polling: 50 });
      const cached = await page.evaluate(async () => caches.keys());
      await server.stop();
      await page.reload({ waitUntil: 'load' });
      await waitForFrame(page, 1);
      const first = await compareWithFrame(page, frames[0], 'offline-1');
      if (first) problems.push(`offline, frame 1: ${first}`);
      await pressKey(page);
      await waitForFrame(page, 2, 3000);
      const second = await compareWithFrame(page, frames[1], 'offline-2');
      if (second) problems.push(`offline, after a key: ${second}`);
      // A new build: other files, and so another worker, on the same address.
      const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
      fs.writeFileSync(path.join(site, 'sw.js'), worker.replace(/battle-[0-9a-f]+/, 'battle-rebuilt'));
      fs.writeFileSync(path.join(site, 'index.html'),
        fs.readFileSync(path.join(site, 'index.html'), 'utf8').replace('<head>', '<head>\n<meta name="build" content="rebuilt">'));
      server = await startServer(site, server.port);
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(async () => (await caches.keys()).join() === 'battle-rebuilt', { timeout: 20000, polling: 100 })
        .catch(async () => problems.push(`after the new build the caches are ${await page.evaluate(async () => caches.keys())}`));
      await page.reload({ waitUntil: 'load' });
      const rebuilt = await page.evaluate(() => Boolean(document.querySelector('meta[name="build"]')));
      if (!rebuilt) problems.push('after the new build the old index.html is still served');
      if (cached.length !== 1 || !/^battle-[0-9a-f]{16}$/.test(cached[0])) problems.push(`caches ${cached}`);
    } finally {
      await page.close();
      await server.stop();
    }
    return problems.length ? problems.join(' ;; ') : undefined;
  });

  await check('the zip for game sites: index.html at its root, relative addresses, plays inside a frame of another site', async () => {
    const unpacked = fs.mkdtempSync(path.join(work, 'zip-'));
    execFileSync('python3', ['-m', 'zipfile', '-e', args.zip, unpacked]);
    const problems = [];
    const names = fs.readdirSync(unpacked).sort();
    for (const name of ['index.html', 'battle.js', 'battle.wasm', 'sw.js', 'manifest.webmanifest']) {
      if (!names.includes(name)) problems.push(`the zip has no ${name} at its root (${names})`);
    }
    const html = fs.readFileSync(path.join(unpacked, 'index.html'), 'utf8');
    const absolute = html.match(/(src|href|content)="(\/|[a-z]+:)[^"]*"/g);
    if (absolute) problems.push(`index.html names ${absolute.join(', ')}`);
    // The game on one site, in a frame of another (localhost and 127.0.0.1
    // are different origins).
    const game = await startServer(unpacked, 0);
    const host = fs.mkdtempSync(path.join(work, 'host-'));
    fs.writeFileSync(path.join(host, 'index.html'), `<!DOCTYPE html><html lang="en"><title>A game site</title><link rel="icon" href="data:,">
<iframe src="http://127.0.0.1:${game.port}/index.html?seed=${kSeed}&pause-ms=${kLongPause}" width="700" height="560" allow="fullscreen" title="Battle"></iframe>`);
    const site = await startServer(host, 0);
    const page = await newPage(browser);
    try {
      await page.setViewport({ width: 900, height: 700 });
      await page.goto(`http://localhost:${site.port}/`, { waitUntil: 'load' });
      const frame = await (await page.waitForSelector('iframe')).contentFrame();
      const at = (n) => frame.waitForFunction((k) => Number(document.getElementById('screen').dataset.frame || 0) >= k,
        { timeout: 20000, polling: 20 }, n);
      await at(1);
      const framed = await frame.evaluate(() => {
        const canvas = document.getElementById('screen');
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let text = '';
        for (let i = 0; i < data.length; i += 4) text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
        return { rgb: btoa(text), width: canvas.getBoundingClientRect().width };
      });
      const shot = path.join(work, 'framed.ppm');
      const expected = path.join(work, 'framed.frame');
      fs.writeFileSync(shot, Buffer.concat([Buffer.from(`P6\n${kWidth} ${kHeight}\n255\n`), Buffer.from(framed.rgb, 'base64')]));
      fs.writeFileSync(expected, [frames[0].header, ...frames[0].rows].join('\n') + '\n');
      const decoded = spawnSync(args['screen-grid'], [shot, expected]);
      if (decoded.status !== 0) problems.push(`in the frame: ${String(decoded.stdout).split('\n').slice(0, 2).join(' | ')}`);
      if (framed.width > 700) problems.push(`the canvas is ${framed.width} px wide in a frame of 700`);
      await (await frame.$('#screen')).click();
      await at(2);
    } catch (error) {
      problems.push(String(error).split('\n')[0]);
    } finally {
      await page.close();
      await game.stop();
      await site.stop();
    }
    return problems.length ? problems.join(' ;; ') : undefined;
  });

  // The viewer: what battle-sim's viewer knows of the game, and the whole trace.
  const viewerLines = execFileSync(args['viewer-chapters'], [kSeed]).toString().trim().split('\n');
  const total = Number(viewerLines[0].replace('total ', ''));
  const chapters = viewerLines.slice(1).map((line) => {
    const space = line.indexOf(' ');
    return { frame: Number(line.slice(0, space)), title: line.slice(space + 1) };
  });
  const allFrames = traceFrames(kSeed);
  const after = (n) => chapters.find((c) => c.frame > n).frame;
  const before = (n) => chapters.filter((c) => c.frame < n).map((c) => c.frame).pop() || 1;
  const titleAt = (n) => {
    const at = chapters.filter((c) => c.frame <= n).map((c) => c.frame).pop();
    return chapters.filter((c) => c.frame === at).map((c) => c.title).join(', ');
  };

  await check(`?seed=${kSeed}&watch: each key and button sequence shows --trace frame n and names n beneath`, async () => {
    if (total !== allFrames.length) return `the viewer has ${total} frames, the trace ${allFrames.length}`;
    const page = await openViewer(browser);
    const keys = (...names) => async () => { for (const name of names) await page.keyboard.press(name); };
    const click = (label) => async () => {
      const [button] = await page.$$(`xpath/.//button[normalize-space()='${label}']`);
      await button.click();
    };
    const type = (text) => async () => { await page.keyboard.type(text); };
    const focusAndKeys = (selector, ...names) => async () => {
      await page.focus(selector);
      for (const name of names) await page.keyboard.press(name);
    };
    const gotoField = (text) => async () => {
      await page.$eval('#goto-frame', (node) => { node.value = ''; });
      await page.type('#goto-frame', text);
      await page.keyboard.press('Enter');
      await page.focus('#screen').catch(() => {});
      await page.evaluate(() => document.activeElement && document.activeElement.blur());
    };
    // Each step: what is done, then the frame it leads to (from the one before).
    const steps = [
      ['Home', async () => {}, 1],
      ['Right x3', keys('ArrowRight', 'ArrowRight', 'ArrowRight'), 4],
      ['Left', keys('ArrowLeft'), 3],
      ['Page Down', keys('PageDown'), after(3)],
      ['Page Down again', keys('PageDown'), after(after(3))],
      ['Page Up', keys('PageUp'), before(after(after(3)))],
      ['End', keys('End'), total],
      ['Right at the last frame', keys('ArrowRight'), total],
      ['g 1 2 0 Enter', async () => { await page.keyboard.press('g'); await type('120')(); await page.keyboard.press('Enter'); }, 120],
      ['g 9 Backspace 5 0 Enter', async () => { await page.keyboard.press('g'); await type('9')(); await page.keyboard.press('Backspace'); await type('50')(); await page.keyboard.press('Enter'); }, 50],
      ['g 7 Escape', async () => { await page.keyboard.press('g'); await type('7')(); await page.keyboard.press('Escape'); }, 50],
      ['Home, Left', keys('Home', 'ArrowLeft'), 1],
      ['button Frame forward', click('Frame forward'), 2],
      ['button Next chapter', click('Next chapter'), after(2)],
      ['button Last frame', click('Last frame'), total],
      ['button Previous chapter', click('Previous chapter'), before(total)],
      ['button Frame back', click('Frame back'), before(total) - 1],
      ['button First frame', click('First frame'), 1],
      ['seek bar: focus, End', focusAndKeys('#seek', 'End'), total],
      ['seek bar: Home, Right x2', focusAndKeys('#seek', 'Home', 'ArrowRight', 'ArrowRight'), 3],
      ['seek bar focused: g 5 Enter is the viewer\'s', focusAndKeys('#seek', 'g', '5', 'Enter'), 5],
      // The seek bar's position is a value: a hundred moves in one task land
      // on the last, and the keys still work after them.
      ['seek bar: 100 input events in one task', async () => {
        await page.$eval('#seek', (node) => {
          for (let i = 1; i <= 100; i += 1) {
            node.value = String(200 + 3 * i);
            node.dispatchEvent(new Event('input'));
          }
        });
      }, 500],
      ['Right after the flood', keys('ArrowRight'), 501],
      ['go-to field 777 Enter', gotoField('777'), 777],
      ['Tab to a button, Space presses it (Frame forward)', async () => {
        await page.focus('button[data-key="ArrowLeft"]');
        await page.keyboard.press('Tab');
        await page.keyboard.press(' ');
        await page.evaluate(() => document.activeElement.blur());
      }, 778],
    ];
    const problems = [];
    for (const [name, act, n] of steps) {
      await act();
      const waited = await waitForViewer(page, n, total);
      if (waited) { problems.push(`${name}: ${waited}`); continue; }
      // The window viewer's own line: at most 80 characters.
      const status = await viewerStatus(page);
      const chapter = titleAt(n);
      // Seed 7's chapters are short: no line is cut.
      const expected = `frame ${n} of ${total}  1x  paused${chapter ? `  ${chapter}` : ''}  ? keys`;
      if (status !== expected) problems.push(`${name}: the status line |${status}|, expected |${expected}|`);
      const problem = await compareWithFrame(page, allFrames[n - 1], `watch-${n}`);
      if (problem) problems.push(`${name}: ${problem}`);
    }
    await page.close();
    return problems.length ? problems.slice(0, 4).join(' ;; ') : undefined;
  });

  await check('watch: faster and slower step 1/4x..64x; playing and pausing again shows the frame named', async () => {
    const page = await openViewer(browser);
    const speeds = [];
    const speedNow = async () => (await viewerStatus(page)).split('  ')[1];
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('-');
    speeds.push(await speedNow());
    for (let i = 0; i < 10; i += 1) await page.keyboard.press('+');
    speeds.push(await speedNow());
    const [button] = await page.$$("xpath/.//button[normalize-space()='Slower']");
    await button.click();
    // The button keeps the focus, and with it Space: the page takes it back.
    await page.evaluate(() => document.activeElement.blur());
    await new Promise((resolve) => setTimeout(resolve, 100));
    speeds.push(await speedNow());
    await page.keyboard.press(' ');
    await page.waitForFunction(() => /^frame (\d+) /.exec(document.getElementById('viewer-status').textContent)[1] > 20,
      { timeout: 10000, polling: 10 });
    const pauseLabel = await page.$eval('#play-pause', (node) => node.textContent);
    await page.keyboard.press(' ');
    await page.waitForFunction(() => /  paused/.test(document.getElementById('viewer-status').textContent),
      { timeout: 5000, polling: 10 });
    const status = await viewerStatus(page);
    const resumeLabel = await page.$eval('#play-pause', (node) => node.textContent);
    const n = Number(/^frame (\d+) /.exec(status)[1]);
    const problem = await compareWithFrame(page, allFrames[n - 1], `watch-played-${n}`);
    await page.close();
    if (speeds.join() !== '1/4x,64x,32x') return `speeds ${speeds.join()}`;
    if (pauseLabel !== 'Pause' || resumeLabel !== 'Resume') return `button ${pauseLabel} / ${resumeLabel}`;
    return problem;
  });

  await check('watch: 100,000 frames show frame 1 while they are recorded; End waits for the last, the seek bar grows', async () => {
    const endless = '3280991106851806072';
    const page = await openPage(browser, `?seed=${endless}&watch`);
    await page.waitForFunction(() => document.getElementById('viewer-status').textContent !== '',
      { timeout: 60000, polling: 5 });
    const first = await viewerStatus(page);
    await page.keyboard.press(' ');
    await page.waitForFunction(() => /^frame 1, recording  1x  paused/.test(document.getElementById('viewer-status').textContent),
      { timeout: 10000, polling: 10 });
    const problem = await compareWithFrame(page, traceFrames(endless, 1)[0], 'watch-recording-1');
    const seekFirst = await page.$eval('#seek', (node) => Number(node.max));
    await page.keyboard.press('End');
    await page.waitForFunction(() => /^frame 100000 of 100000  /.test(document.getElementById('viewer-status').textContent),
      { timeout: 60000, polling: 20 });
    const seekLast = await page.$eval('#seek', (node) => Number(node.max));
    const gotoMax = await page.$eval('#goto-frame', (node) => node.max);
    await page.close();
    if (!first.startsWith('frame 1, recording  1x  playing')) return `the first status line |${first}|`;
    if (!(seekFirst < 100000) || seekLast !== 100000 || gotoMax !== '100000') {
      return `seek bar up to ${seekFirst}, then ${seekLast}; go-to up to ${gotoMax}`;
    }
    return problem;
  });

  await check('watch: ? shows the key card over the page until the next key, which only closes it', async () => {
    const page = await openViewer(browser);
    const waited = await waitForViewer(page, 1, total);
    if (waited) return waited;
    const before = await viewerStatus(page);
    if (!before.endsWith('  ? keys')) return `the status line |${before}| does not end with '? keys'`;
    const problems = [];
    for (const key of ['?', 'h']) {
      await page.keyboard.press(key);
      let text = '';
      for (let tries = 0; tries < 50 && !text.includes('these keys'); tries += 1) {
        await new Promise((resolve) => setTimeout(resolve, 100));
        text = await canvasText(page, `card-${key === '?' ? 'question' : key}`);
      }
      if (!text.includes('|  Space         pause or play on')) problems.push(`${key}: no key card: ${text.replace(/\n/g, ' | ')}`);
      // A page is closed by its tab: the card names no q.
      if (/q +quit/.test(text)) problems.push(`${key}: the card names q`);
      if (await viewerStatus(page) !== before) problems.push(`${key}: the status line |${await viewerStatus(page)}| under the card`);
      await page.keyboard.press('ArrowRight');
      let problem = 'not tried';
      for (let tries = 0; tries < 50 && problem; tries += 1) {
        await new Promise((resolve) => setTimeout(resolve, 100));
        problem = await compareWithFrame(page, allFrames[0], `card-closed-${tries}`);
      }
      if (problem) problems.push(`${key} ArrowRight: ${problem}`);
      if (await viewerStatus(page) !== before) problems.push(`${key} ArrowRight: moved on: |${await viewerStatus(page)}|`);
    }
    const rule = await page.$eval('#viewer-status', (node) => getComputedStyle(node).borderTopStyle);
    await page.close();
    if (rule === 'none') problems.push('the status line has no rule above it');
    return problems.length ? problems.join(' ;; ') : undefined;
  });

  await check("watch: the seek bar's chapter marks are the viewer's chapters, beneath the page", async () => {
    const page = await openViewer(browser);
    const marks = await page.$$eval('#chapter-marks option', (nodes) => nodes.map((node) => ({ frame: Number(node.value), title: node.label })));
    const seek = await page.$eval('#seek', (node) => ({ min: node.min, max: node.max, list: node.list && node.list.id }));
    const canvasBottom = await page.$eval('#screen', (node) => node.getBoundingClientRect().bottom);
    const statusTop = await page.$eval('#viewer-status', (node) => node.getBoundingClientRect().top);
    const shownMarks = await page.$$eval('#marks span', (nodes) => nodes.length);
    await page.close();
    if (JSON.stringify(marks) !== JSON.stringify(chapters)) {
      return `marks ${JSON.stringify(marks).slice(0, 300)} expected ${JSON.stringify(chapters).slice(0, 300)}`;
    }
    if (shownMarks !== chapters.length) return `${shownMarks} marks drawn`;
    if (seek.min !== '1' || seek.max !== String(total) || seek.list !== 'chapter-marks') return `seek bar ${JSON.stringify(seek)}`;
    if (statusTop < canvasBottom) return 'the status line overlaps the page';
    return undefined;
  });

  // Opens a link to a moment and waits for the viewer to show it, paused.
  async function openMoment(page, query, n) {
    await page.goto(new URL(query, args.url).href, { waitUntil: 'load' });
    const waited = await waitForViewer(page, n, total);
    if (waited) return `${query}: ${waited}`;
    const status = await viewerStatus(page);
    if (!status.includes('  paused')) return `${query}: the viewer is not paused: |${status}|`;
    return compareWithFrame(page, allFrames[n - 1], `moment-${n}`);
  }
  const addressNow = (page) => page.evaluate(() => window.location.search);
  async function waitForAddress(page, search) {
    try {
      await page.waitForFunction((want) => window.location.search === want, { timeout: 3000, polling: 20 }, search);
      return undefined;
    } catch {
      return `the address is ${await addressNow(page)}, not ${search}`;
    }
  }

  await check(`links to a moment: ?seed=${kSeed}&frame=500 shows --trace frame 500, the address follows seeking, Share gives an address that opens the same frame`, async () => {
    const page = await newPage(browser);
    await page.setViewport({ width: 1280, height: 800 });
    const problems = [];
    const opened = await openMoment(page, `?seed=${kSeed}&frame=500`, 500);
    if (opened) problems.push(opened);
    for (const [keys, n] of [[['ArrowRight', 'ArrowRight'], 502], [['PageDown'], after(502)], [['End'], total], [['Home'], 1]]) {
      for (const key of keys) await page.keyboard.press(key);
      const waited = (await waitForViewer(page, n, total)) || (await waitForAddress(page, `?seed=${kSeed}&frame=${n}`));
      if (waited) problems.push(`${keys.join(' ')}: ${waited}`);
    }
    await page.keyboard.press('g');
    await page.keyboard.type('777');
    await page.keyboard.press('Enter');
    const typed = (await waitForViewer(page, 777, total)) || (await waitForAddress(page, `?seed=${kSeed}&frame=777`));
    if (typed) problems.push(`g 777 Enter: ${typed}`);
    await page.click('#share');
    await page.waitForFunction(() => document.getElementById('shared').textContent !== '', { timeout: 5000, polling: 20 })
      .catch(() => problems.push('Share said nothing in the live region'));
    const said = await page.$eval('#shared', (node) => `${node.getAttribute('role')}: ${node.textContent}`);
    if (!/^status: (The address of frame 777 is copied|Copy the address from the address bar to share frame 777|Shared frame 777)/.test(said)) {
      problems.push(`Share said |${said}|`);
    }
    const copied = await page.evaluate(() => window.location.href);
    const back = await page.$$eval('#seed a', (nodes) => nodes.map((node) => `${node.textContent} ${node.getAttribute('href')}`));
    if (back.join() !== `play this game ?seed=${kSeed}`) problems.push(`the viewer's links: ${back.join()}`);
    // The address, as copied, in a page of its own.
    const again = await openMoment(page, copied, 777);
    if (again) problems.push(`the copied address ${copied}: ${again}`);
    // Past the end: the last frame, and a note that says so.
    const past = await openMoment(page, `?seed=${kSeed}&frame=99999`, total);
    if (past) problems.push(past);
    const note = await page.$eval('#problem', (node) => (node.hidden ? '' : node.textContent));
    if (note !== `This game has ${total} frames: here is its last.`) problems.push(`frame 99999: |${note}|`);
    await page.close();
    return problems.length ? problems.slice(0, 5).join(' ;; ') : undefined;
  });

  await check(`every chapter link of seed ${kSeed} (?seed=${kSeed}&chapter=K) shows its chapter's frame`, async () => {
    const page = await newPage(browser);
    await page.setViewport({ width: 800, height: 600 });
    const problems = [];
    for (let k = 1; k <= chapters.length; k += 1) {
      const problem = await openMoment(page, `?seed=${kSeed}&chapter=${k}`, chapters[k - 1].frame);
      if (problem) problems.push(`chapter ${k}: ${problem}`);
    }
    await page.close();
    if (chapters.length < 5) problems.push(`only ${chapters.length} chapters`);
    return problems.length ? problems.slice(0, 4).join(' ;; ') : undefined;
  });

  await check('watch: the controls scale with the game, never taller than its text, all in sight, or wrapped and scrolled to beneath a readable game', async () => {
    const problems = [];
    // Each: viewport width, height, device pixel ratio, and the canvas's CSS
    // width where the controls do not fit beneath it (null where they do):
    // 400 px, its text 10 px tall, or all the room there is.
    for (const [width, height, ratio, readable] of [[390, 844, 3, null], [1366, 768, 1, null], [3840, 2160, 1, null],
      [640, 360, 1, 400], [320, 200, 1, 264]]) {
      const page = await newPage(browser);
      await page.setViewport({ width, height, deviceScaleFactor: ratio });
      await page.goto(new URL(`?seed=${kSeed}&watch`, args.url).href, { waitUntil: 'load' });
      await page.waitForFunction(() => document.getElementById('viewer-status').textContent !== '',
        { timeout: 60000, polling: 20 });
      await new Promise((resolve) => setTimeout(resolve, 100));
      const shown = await page.evaluate(() => {
        const canvas = document.getElementById('screen').getBoundingClientRect();
        const buttons = [...document.querySelectorAll('#viewer button')];
        return { canvas: canvas.width,
                 tallest: Math.max(...buttons.map((b) => parseFloat(getComputedStyle(b).fontSize))),
                 lowest: Math.max(...[...document.querySelectorAll('#below button, #seed')].map((n) => n.getBoundingClientRect().bottom)),
                 rightmost: Math.max(...[...document.querySelectorAll('#below button, #seed, #seek')].map((n) => n.getBoundingClientRect().right)),
                 innerHeight: window.innerHeight, innerWidth: window.innerWidth,
                 scrollHeight: document.documentElement.scrollHeight };
      });
      await page.close();
      // The game's text is 16 of its 480 rows of pixels.
      const text = (16 * shown.canvas) / kWidth;
      const at = `${width}x${height}@${ratio}`;
      if (shown.tallest > text + 0.01) problems.push(`${at}: controls' text ${shown.tallest} px, the game's ${text.toFixed(2)} px`);
      if (shown.tallest < Math.min(text, 16) * 0.99) problems.push(`${at}: controls' text ${shown.tallest} px, small beside the game's ${text.toFixed(2)} px`);
      if (readable === null && shown.lowest > shown.innerHeight) problems.push(`${at}: controls end at ${shown.lowest}, below ${shown.innerHeight}`);
      if (readable !== null) {
        if (Math.abs(shown.canvas - readable) > 0.02) problems.push(`${at}: the game is ${shown.canvas} px wide, not ${readable}`);
        if (shown.lowest > shown.scrollHeight + 0.5) problems.push(`${at}: controls end at ${shown.lowest}, past the page's ${shown.scrollHeight}`);
      }
      if (shown.rightmost > shown.innerWidth + 0.5) problems.push(`${at}: controls reach ${shown.rightmost}, past ${shown.innerWidth}: not wrapped`);
    }
    return problems.length ? problems.join(' ;; ') : undefined;
  });

  await check('the lines beneath sit right under the canvas and in sight at 1280x800 and 1366x768, messages too; controls styled alike', async () => {
    const problems = [];
    const queries = [`?seed=${kSeed}&pause-ms=${kLongPause}`, '?seed=bad&pause-ms=5000', `?seed=${kSeed}&watch`, `?seed=${kSeed}&frame=99999`];
    for (const [width, height] of [[1280, 800], [1366, 768]]) {
      for (const query of queries) {
        const page = await newPage(browser);
        await page.setViewport({ width, height });
        await page.goto(new URL(query, args.url).href, { waitUntil: 'load' });
        await page.waitForFunction(() => document.getElementById('screen').dataset.frame, { timeout: 60000, polling: 20 });
        await new Promise((resolve) => setTimeout(resolve, 200));
        const shown = await page.evaluate(() => {
          const bottom = (id) => document.getElementById(id).getBoundingClientRect().bottom;
          const below = [...document.querySelectorAll('#viewer, #problem, #turn, #about .row')]
            .filter((node) => !node.hidden && !node.closest('[hidden]'));
          const styles = [...document.querySelectorAll('#below button, #goto-frame')]
            .filter((node) => !node.closest('[hidden]') && !node.hidden)
            .map((node) => { const style = getComputedStyle(node); return `${style.backgroundColor} ${style.color} ${style.borderTopColor} ${style.fontFamily}`; });
          return { canvasBottom: bottom('screen'), firstTop: below[0].getBoundingClientRect().top,
                   lowest: Math.max(...below.map((node) => node.getBoundingClientRect().bottom)),
                   problem: document.getElementById('problem').hidden ? '' : document.getElementById('problem').textContent,
                   scrolls: document.documentElement.scrollHeight > window.innerHeight, styles: [...new Set(styles)] };
        });
        await page.close();
        const at = `${width}x${height} ${query}`;
        if (shown.firstTop < shown.canvasBottom - 0.5 || shown.firstTop > shown.canvasBottom + 8) {
          problems.push(`${at}: the lines beneath start at ${shown.firstTop}, the canvas ends at ${shown.canvasBottom}`);
        }
        if (shown.lowest > height || shown.scrolls) problems.push(`${at}: the lines beneath end at ${shown.lowest} (scrolls: ${shown.scrolls})`);
        if ((query.includes('bad') || query.includes('99999')) && !shown.problem) problems.push(`${at}: no message`);
        if (shown.styles.length !== 1 || !shown.styles[0].startsWith('rgb(0, 0, 0) rgb(255, 255, 255)')) {
          problems.push(`${at}: controls styled ${JSON.stringify(shown.styles)}`);
        }
      }
    }
    return problems.length ? problems.slice(0, 5).join(' ;; ') : undefined;
  });

  // The columns of the seek bar's box that its white thumb covers, as shown.
  async function thumbCentre(page) {
    const box = await page.$eval('#seek', (node) => {
      const rect = node.getBoundingClientRect();
      return { x: Math.round(rect.x), y: Math.round(rect.y), width: Math.round(rect.width), height: Math.round(rect.height) };
    });
    const shot = await page.screenshot({ encoding: 'base64', captureBeyondViewport: false });
    return page.evaluate(async (png, box) => {
      const image = new Image();
      image.src = `data:image/png;base64,${png}`;
      await image.decode();
      const copy = document.createElement('canvas');
      copy.width = image.naturalWidth;
      copy.height = image.naturalHeight;
      const context = copy.getContext('2d');
      context.drawImage(image, 0, 0);
      const y = box.y + Math.floor(box.height / 2);
      const row = context.getImageData(box.x, y, box.width, 1).data;
      const white = [];
      for (let x = 0; x < box.width; x += 1) if (row[x * 4] === 255 && row[x * 4 + 1] === 255 && row[x * 4 + 2] === 255) white.push(box.x + x);
      return white.length ? (white[0] + white[white.length - 1] + 1) / 2 : null;
    }, shot, box);
  }

  await check('watch: one row of chapter ticks, each where the seek bar\'s thumb stands at its frame', async () => {
    const page = await openViewer(browser);
    await page.setViewport({ width: 1280, height: 800 });
    await new Promise((resolve) => setTimeout(resolve, 200));
    const ticks = await page.$$eval('#marks span', (nodes) => nodes.map((node) => {
      const rect = node.getBoundingClientRect();
      return { top: rect.top, centre: rect.left + rect.width / 2 };
    }));
    const problems = [];
    if (new Set(ticks.map((tick) => tick.top.toFixed(1))).size !== 1) problems.push(`ticks at ${[...new Set(ticks.map((t) => t.top))]}`);
    for (const k of [0, Math.floor(chapters.length / 2), chapters.length - 1]) {
      const n = chapters[k].frame;
      await page.keyboard.press('g');
      await page.keyboard.type(String(n));
      await page.keyboard.press('Enter');
      const waited = await waitForViewer(page, n, total);
      if (waited) { problems.push(waited); continue; }
      await new Promise((resolve) => setTimeout(resolve, 100));
      const centre = await thumbCentre(page);
      if (centre === null || Math.abs(centre - ticks[k].centre) > 1.5) {
        problems.push(`frame ${n}: the thumb's centre is at ${centre}, its tick at ${ticks[k].centre}`);
      }
    }
    await page.close();
    return problems.length ? problems.join(' ;; ') : undefined;
  });

  await check('wake lock: held while the game or the viewer plays, let go when paused and at the last frame', async () => {
    const awake = (page) => page.evaluate(() => document.getElementById('screen').dataset.awake || '');
    const waitAwake = async (page, want) => page.waitForFunction(
      (w) => document.getElementById('screen').dataset.awake === w, { timeout: 3000, polling: 20 }, want)
      .then(() => undefined, async () => `the wake lock is |${await awake(page)}|, not ${want}`);
    const game = await openPage(browser, `?seed=${kSeed}&pause-ms=${kLongPause}`);
    await waitForFrame(game, 1);
    const state = await awake(game);
    if (state === 'none' || state === 'refused') {
      await game.close();
      console.log(`# ${args.browser}: the wake lock is ${state === 'none' ? 'not in this browser' : 'refused here'}; the page plays on without it`);
      return undefined;
    }
    const problems = [];
    const held = await waitAwake(game, 'held');
    if (held) problems.push(`the game: ${held}`);
    await game.close();
    const page = await openViewer(browser);
    for (const [keys, want] of [[[], 'released'], [[' '], 'held'], [[' '], 'released'], [[' '], 'held'], [['End'], 'released']]) {
      for (const key of keys) await page.keyboard.press(key);
      const problem = await waitAwake(page, want);
      if (problem) problems.push(`viewer after ${keys.join(' ') || 'a pause'}: ${problem}`);
    }
    await page.close();
    return problems.length ? problems.join(' ;; ') : undefined;
  });

  await check('without watch the viewer stays hidden', async () => {
    const page = await openPage(browser, `?seed=${kSeed}&pause-ms=${kLongPause}`);
    await waitForFrame(page, 1);
    const hidden = await page.$eval('#viewer', (node) => node.hidden);
    await page.close();
    return hidden ? undefined : 'the viewer shows';
  });

  await check('preview metadata; the favicon and the preview picture are the icon and seed 7\'s first frame', async () => {
    const page = await openPage(browser, `?seed=${kSeed}&pause-ms=${kLongPause}`);
    await waitForFrame(page, 1);
    const found = await page.evaluate(async (w, h) => {
      const meta = (key) => {
        const node = document.querySelector(`meta[name="${key}"], meta[property="${key}"]`);
        return node ? node.content : '';
      };
      // Each picture the page names, as it loads, its pixels as RGB.
      const picture = async (href) => {
        const response = await fetch(href);
        if (!response.ok) return { status: response.status };
        const image = new Image();
        image.src = URL.createObjectURL(await response.blob());
        await image.decode();
        const copy = document.createElement('canvas');
        copy.width = image.naturalWidth;
        copy.height = image.naturalHeight;
        const context = copy.getContext('2d');
        context.drawImage(image, 0, 0);
        const data = context.getImageData(0, 0, copy.width, copy.height).data;
        let text = '';
        if (copy.width === w && copy.height === h) {
          for (let i = 0; i < data.length; i += 4) text += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
        }
        return { status: response.status, type: response.headers.get('content-type'),
                 width: copy.width, height: copy.height, corner: [...data.slice(0, 3)], rgb: btoa(text) };
      };
      const icon = document.querySelector('link[rel="icon"][sizes="32x32"]');
      return { description: meta('description'), ogTitle: meta('og:title'), ogDescription: meta('og:description'),
               ogType: meta('og:type'), ogImage: meta('og:image'),
               image: await picture(meta('og:image')), icon: icon ? await picture(icon.getAttribute('href')) : null };
    }, kWidth, kHeight);
    await page.close();
    const problems = [];
    if (found.description.length < 50) problems.push(`description |${found.description}|`);
    if (found.ogTitle !== 'Battle' || found.ogDescription.length < 50 || found.ogType !== 'website') {
      problems.push(`Open Graph ${found.ogTitle} / ${found.ogDescription} / ${found.ogType}`);
    }
    if (!found.icon || found.icon.status !== 200 || found.icon.width !== 32 || found.icon.height !== 32) {
      problems.push(`favicon ${JSON.stringify(found.icon)}`);
    } else if (found.icon.corner.join() !== '0,170,0') {
      problems.push(`the favicon's frame is ${found.icon.corner}, not the icon's green`);
    }
    if (found.image.status !== 200 || found.image.type !== 'image/png') {
      return problems.concat(`og:image ${found.ogImage}: ${found.image.status} ${found.image.type}`).join('; ');
    }
    const shot = path.join(work, 'preview.ppm');
    const expected = path.join(work, 'preview.frame');
    fs.writeFileSync(shot, Buffer.concat([Buffer.from(`P6\n${kWidth} ${kHeight}\n255\n`), Buffer.from(found.image.rgb, 'base64')]));
    fs.writeFileSync(expected, [frames[0].header, ...frames[0].rows].join('\n') + '\n');
    const decoded = spawnSync(args['screen-grid'], [shot, expected]);
    if (decoded.status !== 0) problems.push(`the preview picture: ${String(decoded.stdout).split('\n').slice(0, 3).join(' | ')}${decoded.stderr}`);
    return problems.length ? problems.join('; ') : undefined;
  });

  if (args.axe) {
    await check('axe-core finds no violation, with and without a message beneath the page, in the viewer and at a moment past the end, after Share', async () => {
      const found = [];
      for (const query of [`?seed=${kSeed}&pause-ms=${kLongPause}`, '?seed=bad&pause-ms=5000', `?seed=${kSeed}&watch`,
        `?seed=${kSeed}&frame=99999`]) {
        const watching = query.endsWith('&watch');
        const page = watching ? await openViewer(browser) : await openPage(browser, query);
        if (query.includes('frame=')) {
          await page.waitForFunction(() => document.getElementById('viewer-status').textContent !== '', { timeout: 60000, polling: 20 });
          // The live region's word after Share, too.
          await page.click('#share');
          await page.waitForFunction(() => document.getElementById('shared').textContent !== '', { timeout: 5000, polling: 20 });
        } else if (!watching) {
          await waitForFrame(page, 1);
        }
        await page.addScriptTag({ path: args.axe });
        const violations = await page.evaluate(async () => (await window.axe.run()).violations
          .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
        found.push(...violations.map((v) => `${query}: ${v}`));
        await page.close();
      }
      return found.length ? found.join('; ') : undefined;
    });
  }
  await check('no page logged an error, threw, or failed to load a file (a 404)', async () => (
    troubles.length ? [...new Set(troubles)].slice(0, 6).join('; ') : undefined));
} finally {
  await browser.close();
  fs.rmSync(options.profile, { recursive: true, force: true });
}

console.log(`${args.browser}: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
