// Opens battle-sim's --report page in headless Chromium, as a file, and
// holds it to what a reader needs: it fetches nothing and runs no script, the
// console stays clean, axe-core finds no violation, and every bar, column and
// point of its drawings is as long as its figure in the run's own JSON.
//   node report-in-chromium.mjs MODULES REPORT.html RUN.json [SCREENSHOT.png]
// MODULES: the node_modules holding puppeteer-core and axe-core.
import { readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { createRequire } from 'node:module';

const [modules, reportPath, jsonPath, screenshot] = process.argv.slice(2);
const require = createRequire(join(resolve(modules), 'noop.js'));
const puppeteer = require('puppeteer-core');
const axeSource = readFileSync(join(modules, 'axe-core', 'axe.min.js'), 'utf8');
const run = JSON.parse(readFileSync(jsonPath, 'utf8'));
const pageUrl = pathToFileURL(resolve(reportPath)).href;

let failures = 0;
const fail = message => {
  console.error(`report-in-chromium: FAIL: ${message}`);
  failures++;
};
// Lengths are written to a thousandth of a pixel.
const near = (got, want) => Math.abs(got - want) <= 0.002;

const profile = mkdtempSync(join(tmpdir(), 'report-chromium-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                         headless: true, args });
try {
  const tab = await browser.newPage();
  await tab.setViewport({ width: 1100, height: 900 });
  const problems = [];
  tab.on('console', message => { if (message.type() === 'error') problems.push(message.text()); });
  tab.on('pageerror', error => problems.push(String(error)));
  const fetched = [];
  tab.on('request', request => { if (request.url() !== pageUrl) fetched.push(request.url()); });
  await tab.goto(pageUrl, { waitUntil: 'load' });
  const scripts = await tab.evaluate(() => document.querySelectorAll('script').length);
  if (scripts !== 0) fail(`the page has ${scripts} scripts`);
  if (fetched.length) fail(`the page fetched ${fetched.join(', ')}`);
  if (problems.length) fail(`console errors: ${problems.join(' | ')}`);

  // What the drawings show, as the browser lays it out.
  const shapes = await tab.evaluate(() => [...document.querySelectorAll('[data-figure]')].map(e => {
    const box = e.getBBox();
    return { figure: e.dataset.figure, className: e.getAttribute('class'), x: box.x, y: box.y,
             width: box.width, height: box.height, value: Number(e.dataset.value),
             count: Number(e.dataset.count), cx: Number(e.getAttribute('cx')),
             cy: Number(e.getAttribute('cy')), title: e.querySelector('title')?.textContent };
  }));
  // The boss table: a bar as long as its track at 100 %, and the interval
  // across it.
  const bossShares = [];
  run.bosses.forEach((boss, index) => {
    bossShares.push([`boss/${index}/beaten`, boss.beaten_games / run.games, boss.beaten_95]);
    if (boss.beaten_when_met.of > 0) {
      bossShares.push([`boss/${index}/beaten_when_met`, boss.beaten_when_met.share,
                       boss.beaten_when_met.share_95]);
    }
  });
  for (const [figure, share, interval] of bossShares) {
    const bar = shapes.find(s => s.figure === figure);
    const line = shapes.find(s => s.figure === `${figure}/interval`);
    const track = shapes.find(s => s.figure === `${figure}/track`);
    if (!bar || !line || !track) { fail(`no bar for ${figure}`); continue; }
    const full = track.width;
    if (!(full >= 100)) fail(`${figure}: a track of ${full}`);
    if (!near(bar.x, track.x) || !near(bar.width, share * full)) {
      fail(`${figure}: bar ${bar.width} of ${full}, share ${share}`);
    }
    if (!near(line.x, track.x + interval[0] * full) ||
        !near(line.width, (interval[1] - interval[0]) * full)) {
      fail(`${figure}: interval at ${line.x} + ${line.width}, figure ${interval}`);
    }
  }
  // The histograms: one column per value of the run's, count / most of 160
  // high, standing on the axis, and saying its count.
  const histograms = { 'final-level': run.distributions.final_level,
                       battles: run.distributions.battles,
                       minutes: run.distributions.game_time_minutes,
                       defeats: run.distributions.defeats_below_level_40 };
  for (const [id, counts] of Object.entries(histograms)) {
    const columns = shapes.filter(s => s.figure === id);
    const most = Math.max(...counts.map(pair => pair[1]));
    if (columns.length !== counts.length) fail(`${id}: ${columns.length} columns, ${counts.length} values`);
    counts.forEach(([value, count], index) => {
      const column = columns[index];
      if (!column || column.value !== value || column.count !== count) {
        fail(`${id}: column ${index} is not ${value}: ${count}`);
        return;
      }
      if (!near(column.height, count / most * 160)) fail(`${id} ${value}: ${column.height} high`);
      if (!near(column.y + column.height, 170)) fail(`${id} ${value}: not on the axis`);
      if (!column.title.endsWith(` ${count} game${count === 1 ? '' : 's'}`)) {
        fail(`${id} ${value}: title "${column.title}"`);
      }
    });
  }
  // The survival curve's points: the share still going past each level.
  const points = shapes.filter(s => s.figure === 'survival');
  if (points.length !== run.still_going_past_level.length) fail(`${points.length} survival points`);
  run.still_going_past_level.forEach(([level, going, share], index) => {
    const point = points[index];
    if (!point || point.value !== level || point.count !== going || !near(point.cy, 10 + 160 * (1 - share))) {
      fail(`survival past level ${level}: ${JSON.stringify(point)}`);
    }
  });
  if (shapes.length < 40) fail(`only ${shapes.length} drawn figures`);

  // Before another tab takes the front: a background tab draws nothing.
  if (screenshot) await tab.screenshot({ path: screenshot });

  // axe-core over the whole page (the page's own policy allows no script, so
  // the check is let past it).
  const audit = await browser.newPage();
  await audit.setBypassCSP(true);
  await audit.goto(pageUrl, { waitUntil: 'load' });
  await audit.addScriptTag({ content: axeSource });
  const violations = await audit.evaluate(async () => (await window.axe.run(document)).violations
    .map(v => `${v.id}: ${v.nodes.length} (${v.nodes[0].target})`));
  if (violations.length) fail(`axe: ${violations.join('; ')}`);

  console.log(`report-in-chromium: ${shapes.length} figures drawn, ${failures ? 'FAILED' : 'all as long as their figures'}`);
} finally {
  await browser.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failures ? 1 : 0);
