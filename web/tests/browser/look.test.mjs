// The page's look as a new player meets it: panels that say what they will
// hold or stay hidden, every control with its label, the controls a mode
// does not use hidden, the evaluation named in players' words with a
// switch, a tables picker that says what it does, readable coordinates,
// and a light and a dark theme as the system asks.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, screenshot, text, move } from './harness.mjs';

let s;
before(async () => { s = await openPage(); });
after(async () => { await s?.close(); });

const shown = (page, sel) => page.$eval(sel, (el) => el.checkVisibility({ visibilityProperty: true, opacityProperty: true }));
// The visible panels, each with its title and whether it shows anything beyond it.
const panels = (page) => page.$$eval('#side > .panel', (ps) => ps.filter((p) => p.checkVisibility()).map((p) => ({
  id: p.id, title: p.querySelector('h2, summary, label')?.textContent.trim() ?? '',
  body: p.innerText.replace(p.querySelector('h2, summary')?.innerText ?? '', '').trim() })));

test('at first load every panel has a title and says what it will hold', async () => {
  const { page } = s;
  for (const p of await panels(page)) {
    assert.ok(p.title, `panel ${p.id} has no title`);
    assert.ok(p.body || p.id == 'pgn-box', `panel ${p.id} is empty`);
  }
  assert.equal(await shown(page, '#moves-empty'), true);
  // Every list and field beside the board is labelled.
  const unlabelled = await page.$$eval('#side select, #side input, #side textarea', (els) =>
    els.filter((el) => !el.closest('label') && !el.getAttribute('aria-label') && !document.querySelector(`label[for="${el.id}"]`))
      .map((el) => el.id));
  assert.deepEqual(unlabelled, []);
  // Coordinates large enough to read.
  assert.ok(await page.$eval('coords coord', (c) => parseFloat(getComputedStyle(c).fontSize)) >= 11);
  await screenshot(page, 'look-start');
});

test('a mode shows only its controls; analysis fills the lines panel and the graph', async () => {
  const { page } = s;
  const gameOnly = ['#tc', '#strength', '#resign', '#game-bar'];
  await page.select('#mode', 'white');
  await page.click('#new');
  for (const id of gameOnly) assert.equal(await shown(page, id), true, `${id} hidden in a game`);
  // The graph, asked for before any score: it says what it will hold.
  await page.click('#game-bar');
  assert.equal(await shown(page, '#graph-empty'), true);
  await page.click('#game-bar');
  assert.equal(await shown(page, '#analyse-toggle'), false);
  assert.equal(await text(page, '#back'), 'Take back');
  await page.select('#mode', 'analyse');
  for (const id of gameOnly) assert.equal(await shown(page, id), false, `${id} shown in analysis`);
  assert.equal(await text(page, '#back'), 'Delete move');
  assert.equal(await shown(page, '#analyse-toggle'), true);
  // A score for the start, then one after a move: the graph has its curve.
  await page.waitForFunction(() => document.querySelector('#lines .line'), { timeout: 20000 });
  assert.equal(await shown(page, '#graph-empty'), true);
  await move(page, 'e2e4');
  await page.waitForFunction(() => !document.getElementById('graph-panel').classList.contains('blank'), { timeout: 20000 });
  assert.equal(await shown(page, '#lines-empty'), false);
  assert.equal(await shown(page, '#graph-panel'), true);
  assert.equal(await shown(page, '#graph-empty'), false);
  // The Chess960 number only once Chess960 is chosen, wide enough for its hint.
  assert.equal(await shown(page, '#c960-n'), false);
  await page.click('#c960');
  assert.equal(await shown(page, '#c960-n'), true);
  assert.ok(await page.$eval('#c960-n', (el) => el.clientWidth >= 40 && el.placeholder == 'any'));
  await page.click('#c960');
});

test('the evaluation in plain words with a switch; the tables picker a button that says what it does', async () => {
  const { page } = s;
  assert.deepEqual(await page.$$eval('#evaluation-choice option', (o) => o.map((x) => x.textContent)),
                   ['strong: learned evaluation', 'classic evaluation']);
  await page.waitForFunction(() => document.getElementById('evaluation').textContent == 'strong: learned evaluation',
                             { timeout: 20000 });
  await page.select('#evaluation-choice', 'classic');
  await page.waitForFunction(() => document.getElementById('evaluation').textContent == 'classic evaluation',
                             { timeout: 20000 });
  await page.select('#evaluation-choice', 'network');
  assert.equal(await shown(page, '#tables-folder'), false, 'the browser\'s own file input shows');
  assert.match(await page.$eval('#tables-folder', (el) => el.closest('label').textContent.trim()), /^Use a folder of your own/);
  assert.match(await page.$eval('#tables-folder', (el) => el.closest('label').title), /never uploaded/);
});

test('light and dark themes follow the system', async () => {
  const { page } = s;
  const colours = () => page.evaluate(() => ['body', '#analysis'].map((sel) => {
    const [r, g, b] = getComputedStyle(document.querySelector(sel)).backgroundColor.match(/\d+/g).map(Number);
    return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
  }));
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  assert.ok((await colours()).every((l) => l > 0.8), `light: ${await colours()}`);
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
  assert.ok((await colours()).every((l) => l < 0.25), `dark: ${await colours()}`);
  // The text stays readable on it.
  const fg = await page.$eval('#analysis', (el) => getComputedStyle(el).color.match(/\d+/g).map(Number));
  assert.ok(fg.every((c) => c > 180), `text ${fg}`);
  await screenshot(page, 'look-dark');
  await page.emulateMediaFeatures([]);
});

test('no console error, failed request or page error', () => {
  assert.deepEqual(s.errors, []);
});
