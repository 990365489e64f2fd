// A game against the engine as a player plays it: a strength, a clock on
// which the engine thinks (wtime, btime, winc, binc), a flag fall that ends
// the game, resigning, and Chess960 from a numbered or a random start.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Game } from '../../page/game.js';
import { openPage, screenshot, move, text, fen } from './harness.mjs';

let s;
// Every line the page sends the engine, for the test to read.
const spy = (page) => page.evaluate(() => {
  window.sentLines = [];
  const send = window.engine.send.bind(window.engine);
  window.engine.send = (l) => { window.sentLines.push(l); send(l); };
});
before(async () => {
  s = await openPage();
  await spy(s.page);
});
after(async () => { await s?.close(); });

const sentLines = () => s.page.evaluate(() => window.sentLines.splice(0));
const status = (page, want, timeout = 20000) =>
  page.waitForFunction((w) => document.getElementById('status').textContent == w, { timeout }, want);

// The first move of these that is legal for the player.
async function anyMove(page) {
  const g = new Game(await fen(page));
  const legal = [...g.dests()].flatMap(([from, tos]) => tos.map((to) => from + to))
    .filter((m) => !g.isPromotion(m.slice(0, 2), m.slice(2, 4)));
  return legal[0];
}

test('a game on a 3+2 clock at a chosen strength: the engine thinks on its own clock', async () => {
  const { page } = s;
  await page.select('#mode', 'white');
  await page.select('#tc', '3+2');
  const strengths = await page.$$eval('#strength option', (o) => o.map((x) => x.value));
  assert.ok(strengths.length > 1, 'no strengths offered');
  const strength = strengths[1];
  await page.select('#strength', strength);
  await page.click('#new');
  await status(page, 'your move');
  assert.equal(await page.$eval('#clock-bottom', (el) => el.hidden), false);
  await sentLines();
  const gos = [];
  for (let i = 0; i < 3; i++) {
    await move(page, await anyMove(page));
    await status(page, 'the engine thinks', 5000).catch(() => {});
    await status(page, 'your move');
    const lines = await sentLines();
    gos.push(lines.find((l) => l.startsWith('go ')));
    if (i == 0) {
      const [kind, value] = strength.split(' ');
      const want = kind == 'elo' ? `setoption name UCI_Elo value ${value}` : `setoption name Skill Level value ${value}`;
      assert.ok(lines.indexOf(want) >= 0 && lines.indexOf(want) < lines.findIndex((l) => l.startsWith('go ')),
                `${want} before go in:\n${lines.join('\n')}`);
    }
  }
  const clocks = gos.map((g) => {
    const m = /^go wtime (\d+) btime (\d+) winc 2000 binc 2000$/.exec(g);
    assert.ok(m, g);
    return { w: Number(m[1]), b: Number(m[2]) };
  });
  // White's time went down between its moves (plus its increment), Black's
  // as the engine thought, and neither above the start plus increments.
  assert.ok(clocks[0].w <= 180000 + 2000 && clocks[0].b <= 180000 && clocks[0].b > 179000, JSON.stringify(clocks));
  assert.ok(clocks[2].b < clocks[1].b + 2000 && clocks[1].b < 180000 + 2000, JSON.stringify(clocks));
  const shown = await text(page, '#clock-top');
  assert.match(shown, /^[0-3]:\d\d$/);
  await screenshot(page, 'play-clock');
});

test('a reload keeps the game on its clocks', async () => {
  const { page } = s;
  const before = await page.evaluate(() => ({ w: window.board.clock.remaining('white'), b: window.board.clock.remaining('black') }));
  const moves = await text(page, '#moves');
  await page.reload({ waitUntil: 'load' });
  await status(page, 'your move');
  await spy(page);
  assert.equal(await text(page, '#moves'), moves);
  const after = await page.evaluate(() => ({ w: window.board.clock.remaining('white'), b: window.board.clock.remaining('black'),
                                             running: window.board.clock.running }));
  assert.equal(after.running, 'white');
  assert.equal(after.b, before.b);
  assert.ok(after.w <= before.w && after.w > before.w - 5000, `${JSON.stringify(before)} ${JSON.stringify(after)}`);
  assert.equal(await page.$eval('#clock-bottom', (el) => el.hidden), false);
});

test('a flag fall ends the game: the player\'s clock runs out on the player\'s move', async () => {
  const { page } = s;
  await status(page, 'your move');
  await page.evaluate(() => { const c = window.board.clock; c.left.white = c.remaining('white') - c.remaining('white') + 1200; });
  await page.waitForFunction(() => document.getElementById('result').textContent == 'Game over: White lost on time',
                             { timeout: 5000 });
  assert.equal(await text(page, '#status'), 'game over');
  assert.equal(await text(page, '#clock-bottom'), '0:00.0');
  // No more moves: the board takes none.
  const before = await fen(page);
  await move(page, await anyMove(page));
  assert.equal(await fen(page), before);
  await page.click('#pgn-box summary');
  await page.click('#pgn-save');
  assert.match(await page.$eval('#pgn-text', (el) => el.value), /\[Result "0-1"\][\s\S]*\[TimeControl "180\+2"\]/);
  await screenshot(page, 'play-flag');
});

test('resigning asks once more, then ends the game', async () => {
  const { page } = s;
  await page.select('#tc', 'move');
  await page.select('#movetime', '200');
  await page.click('#new');
  await status(page, 'your move');
  await page.click('#resign');
  assert.equal(await text(page, '#result'), '', 'one click resigned');
  assert.equal(await text(page, '#resign'), 'Resign? Click again');
  await page.click('#resign');
  assert.equal(await text(page, '#result'), 'Game over: White resigned');
  assert.equal(await text(page, '#resign'), 'Resign');
});

test('a game as on a server: clocks from the first move, no evaluation unless asked, the PGN\'s date and engine level', async () => {
  const { page } = s;
  // In the page, wherever it is scrolled to.
  const boardTop = () => page.$eval('#board', (el) => el.getBoundingClientRect().top + scrollY);
  await page.select('#mode', 'analyse');
  const analysisTop = await boardTop();
  // Analysis shows no clock, time a move or strength; the bar is there.
  for (const id of ['tc', 'strength', 'movetime'])
    assert.equal(await page.$eval(`#${id}`, (el) => el.offsetParent === null), true, `${id} shown in analysis`);
  assert.equal(await page.$eval('#bar', (el) => getComputedStyle(el).visibility), 'visible');
  await page.select('#mode', 'white');
  await page.select('#tc', '3+2');
  const strength = (await page.$$eval('#strength option', (o) => o.map((x) => [x.value, x.textContent])))[1];
  await page.select('#strength', strength[0]);
  await page.$eval('#pgn-box', (el) => { el.open = true; });
  await page.$eval('#pgn-text', (el) => { el.value = '[Event "before"]\n\n1. e4 *'; });
  await page.click('#new');
  await status(page, 'your move');
  assert.equal(await page.$eval('#pgn-text', (el) => el.value), '', 'the PGN box kept the game before');
  // No clock runs before the first move.
  assert.equal(await page.evaluate(() => window.board.clock.running), null);
  await new Promise((ok) => setTimeout(ok, 1200));
  assert.equal(await text(page, '#clock-bottom'), '3:00');
  assert.equal(await boardTop(), analysisTop, 'the board moved with the clocks');
  // The bar is hidden in a game, shown when asked.
  assert.equal(await page.$eval('#bar', (el) => getComputedStyle(el).visibility), 'hidden');
  await screenshot(page, 'play-new-game');
  await move(page, await anyMove(page));
  await status(page, 'the engine thinks', 5000).catch(() => {});
  await status(page, 'your move');
  // White's first move cost no time; now White's clock runs.
  assert.deepEqual(await page.evaluate(() => [window.board.clock.running, window.board.clock.left.white]), ['white', 180000]);
  await page.click('#game-bar');
  assert.equal(await page.$eval('#bar', (el) => getComputedStyle(el).visibility), 'visible');
  await page.click('#game-bar');
  await page.click('#pgn-save');
  const pgn = await page.$eval('#pgn-text', (el) => el.value);
  const d = new Date();
  const today = `${d.getFullYear()}.${String(d.getMonth() + 1).padStart(2, '0')}.${String(d.getDate()).padStart(2, '0')}`;
  assert.match(pgn, new RegExp(`\\[Date "${today.replace(/\./g, '\\.')}"\\]`), pgn);
  assert.ok(pgn.includes(`[Black "Quillfeint (${strength[1]})"]`), pgn);
  assert.ok(pgn.includes('[White "Player"]'), pgn);
  await page.select('#mode', 'analyse');
  assert.equal(await boardTop(), analysisTop, 'the board moved after the clocks');
});

test('play without hints: with the bar off no score shows in a game, a low level answers after a pause', async () => {
  const { page } = s;
  const shown = (id) => page.$eval(`#${id}`, (el) => el.checkVisibility({ visibilityProperty: true }));
  await page.select('#mode', 'analyse');
  await page.click('#new');
  await page.waitForFunction(() => document.querySelector('#lines .line'), { timeout: 20000 });
  assert.deepEqual([await shown('bar'), await shown('analysis')], [true, true]);
  await page.select('#mode', 'white');
  await page.select('#tc', 'move');
  await page.select('#movetime', '1000');
  const levels = await page.$$eval('#strength option', (o) => o.map((x) => x.value));
  await page.select('#strength', levels[1]);
  if (await page.$eval('#game-bar', (el) => el.checked)) await page.click('#game-bar');
  await page.click('#new');
  await status(page, 'your move');
  // Two moves each: the engine's replies come after a pause of half a
  // second at least (1 s a move at the lowest level), and its scores, kept
  // with the positions, stay out of sight.
  for (const m of ['e2e4', 'd2d4']) {
    const ply = await page.evaluate(() => window.board.game.ply);
    const t0 = await page.evaluate(() => performance.now());
    await move(page, (await new Game(await fen(page)).sanLine([m])).length ? m : await anyMove(page));
    // The player's move, then the engine's.
    await page.waitForFunction((ply) => window.board.game.ply == ply + 2 &&
                               document.getElementById('status').textContent == 'your move', { timeout: 20000 }, ply);
    const waited = (await page.evaluate(() => performance.now())) - t0;
    assert.ok(waited >= 500, `the reply came ${waited.toFixed(0)} ms after the move`);
  }
  assert.ok(await page.evaluate(() => window.board.game.mainline().some((n) => n.eval)), 'no position was evaluated');
  assert.deepEqual([await shown('bar'), await shown('analysis'), await shown('graph-panel')], [false, false, false]);
  assert.doesNotMatch(await page.$eval('#side', (el) => el.innerText), /[+-]\d+\.\d\d|#-?\d/);
  await screenshot(page, 'hints-game-bar-off');
  // Asked for, the evaluation comes with its graph; after the game, it is there anyway.
  await page.click('#game-bar');
  assert.deepEqual([await shown('bar'), await shown('graph-panel')], [true, true]);
  await page.click('#game-bar');
  assert.equal(await shown('graph-panel'), false);
  await page.click('#resign');
  await page.click('#resign');
  assert.equal(await text(page, '#result'), 'Game over: White resigned');
  assert.equal(await shown('graph-panel'), true);
});

test('Chess960 from a numbered start, and from a random one, the engine playing it', async () => {
  const { page } = s;
  await page.select('#mode', 'black');
  await page.click('#c960');
  await page.type('#c960-n', '0');
  await sentLines();
  await page.click('#new');
  const startFen = () => page.evaluate(() => window.board.game.startFen);
  assert.equal(await startFen(), 'bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1');
  // The engine, White, moves first, in Chess960 mode.
  await status(page, 'your move');
  const lines = await sentLines();
  assert.ok(lines.includes('setoption name UCI_Chess960 value true'), lines.join('\n'));
  assert.ok(lines.some((l) => l.startsWith('position fen bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq - 0 1')));
  assert.equal((await text(page, '#moves')).split(' ').length, 2);
  await screenshot(page, 'play-chess960');
  // A random start: a back rank of Chess960, the same for both sides.
  await page.$eval('#c960-n', (el) => { el.value = ''; });
  await page.click('#new');
  const [black, , , , , , , white] = (await startFen()).split(' ')[0].split('/');
  assert.equal(black.toUpperCase(), white);
  assert.match(white, /^[RNBQK]{8}$/);
  // A bad number is refused in words.
  await page.type('#c960-n', '1234');
  await page.click('#new');
  assert.match(await text(page, '#fen-error'), /"1234" is not a start position number \(0 to 959\)/);
  await page.click('#c960');
});

test('no console error, failed request or page error', () => {
  assert.deepEqual(s.errors, []);
});
