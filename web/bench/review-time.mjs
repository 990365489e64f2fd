// Wall time of the page's game review, driven as a player drives it in
// headless Chromium: the threads chosen, a PGN file opened, "Analyse the
// game" at a depth, until the summary appears.
//   node web/bench/review-time.mjs [pgn] [threads] [limit, e.g. "depth 12"] [web build folder]
//   node web/bench/review-time.mjs web/tests/fixtures/game40.pgn 4 "depth 12"
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openServed } from '../chromium.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const pgn = resolve(process.argv[2] || join(here, '../tests/fixtures/game40.pgn'));
const threads = process.argv[3] || '4';
const limit = process.argv[4] || 'depth 12';
const webDir = resolve(process.argv[5] || join(here, '../../build-web'));

const { page, close } = await openServed(webDir);
await page.waitForFunction(() => /^(your move|analysing)/.test(document.getElementById('status').textContent));
await page.select('#threads', threads);
await (await page.$('#pgn-file')).uploadFile(pgn);
await page.waitForFunction(() => document.querySelectorAll('#moves .move').length > 0);
const positions = await page.$$eval('#moves > .move', (m) => m.length + 1);
await page.select('#review-limit', limit);
const t0 = Date.now();
await page.click('#review');
await page.waitForSelector('#summary table', { timeout: 3600000 });
const seconds = (Date.now() - t0) / 1000;
const summary = await page.$eval('#summary', (el) => el.innerText.replace(/\s+/g, ' '));
console.log(`review of ${positions} positions at ${limit} with ${threads} threads: ${seconds.toFixed(1)} s`);
console.log(`summary: ${summary}`);
await close();
