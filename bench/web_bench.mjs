// The web page's costs against a blank page in the same run, in headless
// chromium:
//   transfer: the page's code (index.html, battle.js, battle.wasm) gzipped, the
//   other files (pictures, manifest, service worker) apart
//   first frame: navigation start to the first frame drawn, against the
//     blank page's load time (medians of several fresh loads)
//   CPU: the whole browser's CPU seconds per second over 20 s of the game's
//     one-second pauses, against the same browser showing the blank page
//   responsiveness: with no pause at all (pause-ms=0), the longest gap
//     between the ticks of a 10 ms timer on the page
//   the viewer (watch): navigation to the viewer shown (its first frame, the
//     film recorded from then on between the viewer's steps) and to the
//     whole film recorded, for a whole game (seed 7, 1,406 frames) and for
//     the page's longest film (100,000 frames of a game that never ends);
//     reported, no goal
//   node web_bench.mjs --url http://127.0.0.1:PORT/sub/ --page-dir DIR
// The blank page is web_blank.html beside the page. Prints each figure with
// its goal and exits 1 when a goal is missed.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
const kLoads = 7;
const kCpuSeconds = 20;
const kClockTicks = 100;
let missed = 0;

function goal(name, value, limit, unit) {
  const ok = value <= limit;
  if (!ok) missed += 1;
  console.log(`${ok ? 'PASS' : 'MISS'} ${name}: ${value.toFixed(3)} ${unit} (goal at most ${limit.toFixed(3)} ${unit})`);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function launch() {
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'battle-bench-'));
  const browser = await puppeteer.launch({
    executablePath: args['chromium-path'] || '/usr/bin/chromium',
    headless: false, // --headless is among the flags
    args: flags,
    userDataDir: profile,
  });
  return { browser, profile };
}

async function close({ browser, profile }) {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}

// CPU seconds used so far by the process and all its descendants.
function treeCpuSeconds(rootPid) {
  const parents = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(entry), Number(fields[1]));
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
  }
  let total = 0;
  for (const [pid, used] of ticks) {
    for (let at = pid; at > 1; at = parents.get(at) ?? 0) {
      if (at === rootPid) {
        total += used;
        break;
      }
    }
  }
  return total / kClockTicks;
}

const blankUrl = new URL('web_blank.html', args.url).href;
const gameUrl = new URL('?seed=7', args.url).href;

// Transfer size: the page's own code (HTML, JavaScript, WebAssembly)
// against the goal; the pictures (and any other file) apart, each reported.
let transfer = 0;
const apart = [];
for (const file of fs.readdirSync(args['page-dir']).sort()) {
  const bytes = zlib.gzipSync(fs.readFileSync(path.join(args['page-dir'], file)), { level: 9 }).length;
  if (['index.html', 'battle.js', 'battle.wasm'].includes(file)) transfer += bytes;
  else apart.push(`${file} ${bytes}`);
}
const blankTransfer = zlib.gzipSync(fs.readFileSync(new URL('web_blank.html', import.meta.url))).length;
console.log(`transfer: page ${transfer} bytes gzipped, blank page ${blankTransfer} bytes`);
console.log(`transfer apart, gzip -9 bytes: ${apart.join(', ')}`);
goal('transfer of the page (HTML, JS, wasm), gzip', transfer / 1024, 64, 'KB');

// Navigation to the first frame.
{
  const session = await launch();
  const blank = [];
  const game = [];
  for (let i = 0; i < kLoads; i += 1) {
    for (const [url, times] of [[blankUrl, blank], [gameUrl, game]]) {
      const page = await session.browser.newPage();
      await page.setCacheEnabled(false);
      // Every load from the network, as a first visit: the page's service
      // worker would serve the later ones from its cache.
      await page.setBypassServiceWorker(true);
      await page.goto(url, { waitUntil: 'load' });
      if (times === blank) {
        times.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
      } else {
        await page.waitForFunction(() => document.getElementById('screen').dataset.firstFrameMs,
          { timeout: 10000, polling: 5 });
        times.push(await page.evaluate(() => Number(document.getElementById('screen').dataset.firstFrameMs)));
      }
      await page.close();
    }
  }
  await close(session);
  const blankMs = median(blank);
  const gameMs = median(game);
  console.log(`first frame: ${gameMs.toFixed(1)} ms (median of ${kLoads}); blank page loaded in ${blankMs.toFixed(1)} ms`);
  goal('navigation to the first frame', gameMs, 1.5 * blankMs + 100, 'ms');
}

// CPU during pauses, each page in a browser of its own.
async function cpuPerSecond(url, ready) {
  const session = await launch();
  const page = await session.browser.newPage();
  await page.goto(url, { waitUntil: 'load' });
  await ready(page);
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const pid = session.browser.process().pid;
  const before = treeCpuSeconds(pid);
  const start = performance.now();
  await new Promise((resolve) => setTimeout(resolve, kCpuSeconds * 1000));
  const used = treeCpuSeconds(pid) - before;
  const seconds = (performance.now() - start) / 1000;
  const frames = await page.evaluate(() => Number(document.getElementById('screen')?.dataset.frame || 0));
  await close(session);
  return { perSecond: used / seconds, frames };
}
const blankCpu = await cpuPerSecond(blankUrl, async () => {});
const gameCpu = await cpuPerSecond(gameUrl, (page) => page.waitForFunction(
  () => document.getElementById('screen').dataset.frame, { timeout: 10000 }));
console.log(`CPU: game ${gameCpu.perSecond.toFixed(4)} CPU s/s (at frame ${gameCpu.frames}), blank ${blankCpu.perSecond.toFixed(4)} CPU s/s`);
goal('CPU during pauses above the blank page', gameCpu.perSecond - blankCpu.perSecond, 0.01, 'CPU s/s');

// The browser keeps its turn while the game runs flat out (pause-ms=0): the
// longest gap between the ticks of a 10 ms timer on the page over 5 s.
{
  const session = await launch();
  const page = await session.browser.newPage();
  await page.goto(new URL('?seed=7&pause-ms=0', args.url).href, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('screen').dataset.frame, { timeout: 10000 });
  const { gap, frames } = await page.evaluate(() => new Promise((resolve) => {
    const screen = document.getElementById('screen');
    const firstFrame = Number(screen.dataset.frame);
    let last = performance.now();
    let longest = 0;
    const start = last;
    const timer = setInterval(() => {
      const now = performance.now();
      longest = Math.max(longest, now - last);
      last = now;
      if (now - start > 5000) {
        clearInterval(timer);
        resolve({ gap: longest, frames: Number(screen.dataset.frame) - firstFrame });
      }
    }, 10);
  }));
  await close(session);
  console.log(`flat out: ${frames} frames in 5 s; longest gap between 10 ms timer ticks ${gap.toFixed(1)} ms`);
  goal('longest gap in the browser\'s turns while the game runs flat out', gap, 100, 'ms');
}

// The viewer: its first frame, and the whole film recorded (the go-to
// field's bound is the film's length once it is known).
{
  const session = await launch();
  for (const seed of ['7', '3280991106851806072']) {
    const shown = [];
    const whole = [];
    for (let i = 0; i < 3; i += 1) {
      const page = await session.browser.newPage();
      await page.setBypassServiceWorker(true);
      await page.goto(new URL(`?seed=${seed}&watch`, args.url).href, { waitUntil: 'load' });
      await page.waitForFunction(() => document.body.classList.contains('watching'),
        { timeout: 60000, polling: 5 });
      shown.push(await page.evaluate(() => performance.now()));
      await page.waitForFunction(() => document.getElementById('goto-frame').hasAttribute('max'),
        { timeout: 60000, polling: 5 });
      whole.push(await page.evaluate(() => performance.now()));
      await page.close();
    }
    console.log(`watch, seed ${seed}: navigation to the viewer shown ${median(shown).toFixed(1)} ms, `
      + `to the whole film recorded ${median(whole).toFixed(1)} ms (medians of 3)`);
  }
  await close(session);
}

process.exit(missed === 0 ? 0 : 1);
