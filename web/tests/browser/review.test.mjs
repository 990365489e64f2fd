// A game's review as a player runs it on a 30-move PGN: a progress bar, the
// marks in the list and on the graph, the engine's better moves as
// variations, a per-side summary, the graph clicked to go to a move, the
// marks exported as NAGs; and a review cancelled half way.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openPage, screenshot, text } from './harness.mjs';

const fixtures = join(dirname(fileURLToPath(import.meta.url)), '../fixtures');
let s;
before(async () => { s = await openPage(); });
after(async () => { await s?.close(); });

// The fixture with its players named, as a file opened.
async function openGame(page) {
  const file = join(mkdtempSync(join(tmpdir(), 'qf-review-')), 'game30.pgn');
  writeFileSync(file, readFileSync(join(fixtures, 'game30.pgn'), 'utf8').replace('[White "Depth five"]', '[White "Ann"]')
    .replace('[Black "Depth five"]', '[Black "Bob"]'));
  await (await page.$('#pgn-file')).uploadFile(file);
  await page.waitForFunction(() => document.querySelectorAll('#moves .move').length == 60, { timeout: 5000 });
}

test('the review of a 30-move game: progress, marks, better moves, summary, graph', async () => {
  const { page } = s;
  await openGame(page);
  await page.select('#review-limit', 'depth 8');
  await page.click('#review');
  await page.waitForSelector('#review-progress:not([hidden])');
  assert.equal(await page.$eval('#review-cancel', (el) => el.hidden), false);
  // The bar moves on as positions are done.
  await page.waitForFunction(() => document.getElementById('review-progress').value > 0.3, { timeout: 60000 });
  await page.waitForSelector('#summary table', { timeout: 120000 });
  assert.equal(await page.$eval('#review-progress', (el) => el.hidden), true);
  // Marks in the list, each counted in the summary for its side.
  const marked = await page.$$eval('#moves > .move', (ms) => ms.map((m, i) => ({ i, cls: m.className, text: m.textContent }))
    .filter((m) => /mark-/.test(m.cls)));
  // The fixture's Black throws away an even game with 16... Rb8 (the knight
  // on c3 is lost): a blunder at any depth.
  assert.ok(marked.length >= 2, `marks: ${marked.map((m) => m.text)}`);
  assert.ok(marked.some((m) => m.text == 'Rb8??'), `marks: ${marked.map((m) => m.text)}`);
  const rows = await page.$$eval('#summary tr', (tr) => tr.slice(1).map((r) => [...r.querySelectorAll('td')].map((d) => Number(d.textContent))));
  const count = (side) => marked.filter((m) => (m.i % 2 == 0) == (side == 'white')).length;
  assert.equal(rows[0][0] + rows[0][1] + rows[0][2], count('white'));
  assert.equal(rows[1][0] + rows[1][1] + rows[1][2], count('black'));
  for (const m of marked) assert.match(m.text, /(\?!|\?\?|\?)$/);
  // Each marked move is followed by a variation with the engine's move.
  const followed = await page.$$eval('#moves > .move', (ms) => ms.filter((m) => /mark-/.test(m.className))
    .map((m) => m.nextElementSibling && m.nextElementSibling.classList.contains('variation')));
  assert.ok(followed.every(Boolean), 'a marked move without the better move after it');
  // The graph has a dot per mark; clicking one goes to its move.
  const dots = await page.$$('#graph ellipse.mark');
  assert.equal(dots.length, marked.length);
  await screenshot(page, 'review');
  // The graph is drawn again with each line of the analysis: the dot's
  // place is taken from its index.
  const index = Number(await dots[dots.length - 1].evaluate((el) => el.dataset.index));
  await page.$eval('#graph', (el) => el.scrollIntoView());
  const box = await (await page.$('#graph')).boundingBox();
  await page.mouse.click(box.x + (box.width * index) / 60, box.y + box.height / 2);
  assert.equal(await text(page, '#moves .current'), marked[marked.length - 1].text);
  // Exported, the marks are NAGs.
  await page.click('#pgn-box summary');
  await page.click('#pgn-save');
  const pgn = await page.$eval('#pgn-text', (el) => el.value);
  const nags = (pgn.match(/ \$(2|4|6)\b/g) || []).length;
  assert.equal(nags, marked.length);
  assert.match(pgn, /\[%eval/);
});

test('the loaded game shows its headers; the summary names its players and comes back on a reload', async () => {
  const { page } = s;
  const summary = () => page.$$eval('#summary tr', (tr) => tr.map((r) => [...r.cells].map((c) => c.textContent)));
  const before = await summary();
  assert.deepEqual(before.slice(1).map((r) => r[0]), ['Ann (White)', 'Bob (Black)']);
  assert.equal(await text(page, '#game-info .players'), 'Ann – Bob');
  assert.equal(await text(page, '#game-info .meta'), 'Fixture: thirty moves with four random ones · 2026.12.24');
  await screenshot(page, 'pgn-headers-summary', { fullPage: true });
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => /^analysing/.test(document.getElementById('status').textContent), { timeout: 30000 });
  assert.deepEqual(await summary(), before);
  assert.equal(await text(page, '#game-info .players'), 'Ann – Bob');
});

test('a review cancelled half way stops, says so, and marks what it reached', async () => {
  const { page } = s;
  await openGame(page);
  await page.select('#review-limit', 'depth 12');
  await page.click('#review');
  await page.waitForFunction(() => document.getElementById('review-progress').value > 0.1, { timeout: 60000 });
  await page.click('#review-cancel');
  await page.waitForSelector('#summary table', { timeout: 10000 });
  assert.match(await text(page, '#summary'), /cancelled after \d+ of 61 positions/);
  assert.equal(await page.$eval('#review', (el) => el.hidden), false);
  // The page analyses again, as before the review.
  await page.waitForFunction(() => document.getElementById('status').textContent == 'analysing', { timeout: 5000 })
    .catch(async (e) => { throw new Error(`${e.message}: status "${await text(page, '#status')}"`); });
});

test('no console error, failed request or page error', () => {
  assert.deepEqual(s.errors, []);
});
