// The game as a tree, as a player steps through it: moves in the list
// clicked, the arrow keys, Home and End, a move from an earlier position
// kept as a variation, take back keeping board and list together; the other
// keys (f flips, space stops and starts the analysis) and their help panel.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, screenshot, move, text, fen } from './harness.mjs';

let s;
before(async () => { s = await openPage(); });
after(async () => { await s?.close(); });

const START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const AFTER_E4 = 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1';

async function play(page, m) {
  const before = await fen(page);
  await move(page, m);
  await page.waitForFunction((b) => document.getElementById('fen').value != b, { timeout: 5000 }, before);
}
const current = (page) => text(page, '#moves .current').catch(() => null);

test('moves in the list are clicked and stepped through with the keys', async () => {
  const { page } = s;
  await page.select('#mode', 'analyse');
  await page.click('#new');
  for (const m of ['e2e4', 'e7e5', 'g1f3', 'b8c6']) await play(page, m);
  assert.equal(await text(page, '#moves'), '1. e4 e5 2. Nf3 Nc6');
  const items = await page.$$('#moves .move');
  await items[0].click();
  assert.equal(await fen(page), AFTER_E4);
  assert.equal(await current(page), '1. e4');
  const keys = [['ArrowRight', 'e5'], ['ArrowRight', '2. Nf3'], ['ArrowLeft', 'e5'], ['End', 'Nc6'],
                ['ArrowRight', 'Nc6'], ['Home', null], ['ArrowLeft', null], ['ArrowRight', '1. e4']];
  for (const [key, want] of keys) {
    await page.keyboard.press(key);
    assert.equal(await current(page), want, key);
  }
  await page.keyboard.press('Home');
  assert.equal(await fen(page), START);
  // The buttons under the board do the same.
  await page.click('#last');
  assert.equal(await current(page), 'Nc6');
});

test('a move from an earlier position starts a variation that is kept, and is stepped into', async () => {
  const { page } = s;
  await (await page.$$('#moves .move'))[0].click();  // after 1. e4
  await play(page, 'c7c5');
  await play(page, 'g1f3');
  assert.equal(await text(page, '#moves'), '1. e4 e5 (1... c5 2. Nf3) 2. Nf3 Nc6');
  assert.equal(await current(page), '2. Nf3');
  assert.equal(await page.$eval('#moves .current', (el) => !!el.closest('.variation')), true);
  // Back in the main line, the variation stays; End follows the main line.
  await (await page.$$('#moves .move'))[1].click();
  assert.equal(await current(page), 'e5');
  await page.keyboard.press('End');
  assert.equal(await current(page), 'Nc6');
  assert.equal(await text(page, '#moves'), '1. e4 e5 (1... c5 2. Nf3) 2. Nf3 Nc6');
  // A move played again from a position follows the one there.
  await page.keyboard.press('Home');
  await play(page, 'e2e4');
  await play(page, 'c7c5');
  assert.equal(await text(page, '#moves'), '1. e4 e5 (1... c5 2. Nf3) 2. Nf3 Nc6');
  await screenshot(page, 'tree-variation');
});

test('take back removes the move shown, and board and list agree', async () => {
  const { page } = s;
  await page.keyboard.press('ArrowRight');  // 2. Nf3 of the variation
  await page.click('#back');
  assert.equal(await text(page, '#moves'), '1. e4 e5 (1... c5) 2. Nf3 Nc6');
  assert.equal(await current(page), '1... c5');
  assert.equal(await fen(page), 'rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2');
  await page.click('#back');
  assert.equal(await text(page, '#moves'), '1. e4 e5 2. Nf3 Nc6');
  assert.equal(await fen(page), AFTER_E4);
});

test('no console error, failed request or page error', () => {
  assert.deepEqual(s.errors, []);
});

test('the graph keeps the game\'s main line while a variation is played, its marker at the branching move', async () => {
  const { page } = s;
  await page.select('#mode', 'analyse');
  await page.click('#new');
  const game = ['e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1b5', 'a7a6', 'b5a4', 'g8f6', 'e1g1', 'f8e7', 'f1e1', 'b7b5',
                'a4b3', 'd7d6', 'c2c3', 'e8g8'];
  for (const m of game) await play(page, m);
  // The graph's points and its marker, in the positions' numbering.
  const graph = () => page.$eval('#graph', (svg) => {
    const w = svg.viewBox.baseVal.width;
    const now = Number(svg.querySelector('line.now').getAttribute('x1'));
    const pts = svg.querySelector('polyline')?.getAttribute('points').split(' ').length ?? 0;
    return { now: Math.round((now / w) * 16), pts };
  });
  // Evaluations arrive as the analysis runs: stepped through, each position gets one.
  for (let i = 0; i <= game.length; i++) {
    await page.keyboard.press(i == 0 ? 'Home' : 'ArrowRight');
    await page.waitForFunction(() => /depth [4-9]|depth \d\d/.test(document.getElementById('depth').textContent), { timeout: 20000 });
  }
  const whole = await graph();
  assert.deepEqual(whole, { now: 16, pts: 17 });
  // Back to move 5 (after 4... Nf6, position 8) and a variation of 7 plies.
  await (await page.$$('#moves .move'))[7].click();
  for (const m of ['d2d4', 'e5d4', 'e1g1', 'f8e7', 'f1e1', 'e8g8', 'e4e5']) await play(page, m);
  assert.match(await text(page, '#moves'), /\(5\. d4 exd4 6\. O-O Be7 7\. Re1 O-O 8\. e5\)/);
  assert.deepEqual(await graph(), { now: 8, pts: 17 }, 'the variation took the graph');
  await screenshot(page, 'tree-graph-variation');
  // A click on the graph goes to the main line's move there (the graph
  // scrolled into view first, as a person would).
  await page.$eval('#graph', (el) => el.scrollIntoView({ block: 'center' }));
  const box = await (await page.$('#graph')).boundingBox();
  await page.mouse.click(box.x + (box.width * 12) / 16, box.y + box.height / 2);
  assert.equal(await current(page), 'b5');
  assert.equal((await graph()).now, 12);
  await page.evaluate(() => scrollTo(0, 0));
});

test('keys: ↑ and ↓ to the ends, f flips, space stops and starts the analysis, ? lists them', async () => {
  const { page } = s;
  await page.focus('body');
  await page.keyboard.press('ArrowUp');
  assert.equal(await current(page), null);
  await page.keyboard.press('ArrowDown');
  assert.equal(await current(page), 'O-O');
  const flipped = () => page.$eval('#board', (el) => el.classList.contains('orientation-black'));
  const was = await flipped();
  await page.keyboard.press('f');
  assert.equal(await flipped(), !was);
  await page.keyboard.press('f');
  assert.equal(await flipped(), was);
  // A key typed into a field stays the field's.
  await page.focus('#fen');
  await page.keyboard.press('f');
  assert.equal(await flipped(), was);
  await page.$eval('#fen', (el) => el.blur());
  await page.waitForFunction(() => document.getElementById('status').textContent == 'analysing', { timeout: 5000 });
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.getElementById('status').textContent == 'analysis stopped', { timeout: 5000 });
  assert.equal(await text(page, '#analyse-toggle'), 'Start analysis');
  // Stopped, the engine ends its search: a depth that stays.
  const depth = await text(page, '#depth');
  await page.evaluate(() => new Promise((ok) => setTimeout(ok, 600)));
  assert.equal(await text(page, '#depth'), depth);
  await page.keyboard.press('Space');
  await page.waitForFunction(() => document.getElementById('status').textContent == 'analysing', { timeout: 5000 });
  await page.keyboard.press('?');
  assert.equal(await page.$eval('#help-panel', (el) => el.hidden), false);
  const listed = await page.$$eval('#help-panel dt', (dt) => dt.map((d) => d.textContent));
  for (const k of ['← →', 'f', 'space', '?']) assert.ok(listed.includes(k), `${k} not in ${listed}`);
  await screenshot(page, 'keys-help');
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#help-panel', (el) => el.hidden), true);
  assert.deepEqual(s.errors, []);
});

