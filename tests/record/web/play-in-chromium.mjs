// Plays an asciicast with asciinema-player in headless Chromium and checks
// that the page shows the expected frames.
//   node play-in-chromium.mjs MODULES CAST EXPECTED.json
// MODULES: the node_modules holding asciinema-player and puppeteer-core.
// EXPECTED: [{"time": seconds, "text": [30 rows], "colours": ["#rrggbb" per
// cell, "" for a blank]}, ...]; the last entry is the end of the recording.
import { createServer } from 'node:http';
import { readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createRequire } from 'node:module';

const [modules, castPath, expectedPath] = process.argv.slice(2);
const require = createRequire(join(resolve(modules), 'noop.js'));
const puppeteer = require('puppeteer-core');
const playerDir = join(modules, 'asciinema-player', 'dist', 'bundle');
const expected = JSON.parse(readFileSync(expectedPath, 'utf8'));

const page = `<!doctype html><html><head><meta charset="utf-8">
<link rel="stylesheet" href="/player.css"></head><body>
<div id="player"></div><script src="/player.js"></script>
<script>
  window.player = AsciinemaPlayer.create('/game.cast', document.getElementById('player'),
                                         { preload: true, fit: false });
  // Each row as the page shows it: its text, and the colour of every cell.
  window.screenRows = () => [...document.querySelectorAll('pre.ap-term-text > *')].map(row => {
    const text = Array(80).fill(' ');
    const colours = Array(80).fill('');
    for (const span of row.querySelectorAll('span')) {
      const offset = Number(getComputedStyle(span).getPropertyValue('--offset')) || 0;
      const colour = getComputedStyle(span).color;
      [...span.textContent].forEach((c, i) => {
        text[offset + i] = c;
        if (c !== ' ') colours[offset + i] = colour;
      });
    }
    return { text: text.join(''), colours };
  });
</script></body></html>`;

const files = {
  '/': ['text/html', page],
  '/player.js': ['text/javascript', readFileSync(join(playerDir, 'asciinema-player.min.js'))],
  '/player.css': ['text/css', readFileSync(join(playerDir, 'asciinema-player.css'))],
  '/game.cast': ['text/plain', readFileSync(castPath)],
};
const server = createServer((request, response) => {
  const file = files[new URL(request.url, 'http://127.0.0.1').pathname];
  if (!file) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': file[0] }).end(file[1]);
});
await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
const profile = mkdtempSync(join(tmpdir(), 'record-chromium-'));
const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
              '--disable-background-networking', '--disable-component-update', '--disable-sync',
              `--user-data-dir=${profile}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                         headless: true, args });
let failures = 0;
try {
  const tab = await browser.newPage();
  const problems = [];
  tab.on('pageerror', error => problems.push(String(error)));
  await tab.goto(`http://127.0.0.1:${server.address().port}/`);
  await tab.waitForFunction(() => window.player && window.player.getDuration() !== undefined,
                            { timeout: 20000 });
  for (const want of expected) {
    await tab.evaluate(t => window.player.seek(t), want.time);
    // The page settles once the player has drawn the frame.
    let rows = [];
    const deadline = Date.now() + 10000;
    let same = false;
    while (!same && Date.now() < deadline) {
      rows = await tab.evaluate(() => window.screenRows());
      same = rows.length === 30 && rows.every((row, r) => row.text === want.text[r] &&
        row.colours.every((c, i) => c === want.colours[r][i]));
      if (!same) await new Promise(resolve => setTimeout(resolve, 100));
    }
    if (!same) {
      failures++;
      const row = rows.findIndex((r, i) => r.text !== want.text[i] ||
        r.colours.some((c, j) => c !== want.colours[i][j]));
      console.error(`at ${want.time} s the player shows row ${row + 1} as ` +
                    `${JSON.stringify(rows[row]?.text)}, want ${JSON.stringify(want.text[row])}` +
                    ` (colours ${JSON.stringify(rows[row]?.colours.filter(Boolean).slice(0, 4))},` +
                    ` want ${JSON.stringify(want.colours[row].filter(Boolean).slice(0, 4))})`);
    }
  }
  if (problems.length) {
    failures++;
    console.error(`the page failed: ${problems.join('; ')}`);
  }
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failures === 0 ? 0 : 1);
