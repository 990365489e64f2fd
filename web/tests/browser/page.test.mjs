// The built page in Debian's Chromium, headless, as a person and a console
// user would drive it: the engine through window.engine, a game through the
// board, a promotion through its dialog, and an analysis (with a screenshot
// kept for the CI artifacts). The browser and its settings: harness.mjs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Game, INITIAL_FEN } from '../../page/game.js';
import { Chess } from 'chessops/chess';
import { parseFen, makeFen } from 'chessops/fen';
import { parseSan } from 'chessops/san';
import { openPage, webDir, watch, screenshot, exchange as send, text as textOf, fen as fenOf,
         click as clickOn, drag as dragOn } from './harness.mjs';
import { serve } from '../../serve.mjs';

let session, page, browser, errors;

before(async () => {
  session = await openPage({ viewport: { width: 1100, height: 720 } });
  ({ page, browser, errors } = session);
});

after(async () => {
  await session?.close();
});

const exchange = (lines, pattern, timeout) => send(page, lines, pattern, timeout);
const text = (id) => textOf(page, `#${id}`);
const fen = () => fenOf(page);
const click = (square) => clickOn(page, square);
const drag = (from, to) => dragOn(page, from, to);

async function setMode(mode) {
  await page.select('#mode', mode);
}

test('window.engine speaks UCI: uciok, readyok during go infinite, bestmove soon after stop', async () => {
  // The page's own search, if any, is over: the player is to move.
  const uci = await exchange(['uci'], /^uciok$/);
  assert.ok(uci.seen.some((l) => l.startsWith('id name Quillfeint')), uci.seen.join('\n'));
  await exchange(['position startpos moves e2e4', 'go infinite'], /^info score .* depth 6 /, 20000);
  const ready = await exchange(['isready'], /^readyok$/, 2000);
  assert.ok(!ready.seen.some((l) => l.startsWith('bestmove')), 'the search went on');
  const stop = await exchange(['stop'], /^bestmove [a-h][1-8][a-h][1-8]/, 2000);
  assert.ok(stop.ms < 500, `bestmove ${stop.ms.toFixed(0)} ms after stop`);
  // A line four times the input ring's size: the page feeds it in parts as
  // the engine makes room, and the engine takes it whole.
  const long = 'position startpos moves ' + Array(14000).fill('g1f3 g8f6 f3g1 f6g8').join(' ');
  assert.ok(long.length > 4 * 65536);
  const big = await exchange([long, 'isready'], /^readyok$/);
  assert.deepEqual(big.seen, ['readyok']);
  const bad = await exchange(['frobnicate now', 'isready'], /^readyok$/);
  assert.deepEqual(bad.seen, ['loop_step(): unknown command "frobnicate"', 'readyok']);
});

test('engine.js as another page imports it: an engine of its own, a search, and its end on quit', async () => {
  const got = await page.evaluate(() => new Promise((ok, fail) => {
    import('./engine.js').then(({ Engine }) => {
      const e = new Engine();
      const lines = [];
      e.onLine((l) => {
        lines.push(l);
        if (l.startsWith('bestmove')) e.send('quit');
      });
      e.onExit((status) => ok({ lines, status }));
      for (const l of ['uci', 'position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1', 'go depth 4']) e.send(l);
      setTimeout(() => fail(new Error(`no exit: ${lines.slice(-3)}`)), 15000);
    }, fail);
  }));
  assert.ok(got.lines.includes('uciok'));
  assert.equal(got.lines[got.lines.length - 1], 'bestmove a1a8');
  assert.equal(got.status, 0);
});

test('a short game through the board, clicked and dragged: an illegal move is refused, every move is legal', async () => {
  await page.select('#movetime', '200');
  await setMode('white');
  await page.click('#new');
  const plies = async () => (await text('moves')).split(/\s+/).filter((w) => w && !/^\d+\./.test(w)).length;
  // The white move the test makes each turn: the first legal one of these.
  const wishes = ['e2e4', 'g1f3', 'f1c4', 'b1c3', 'd2d3', 'e1g1', 'h2h3', 'a2a3', 'a2a4', 'h2h4'];
  for (let turn = 0; turn < 5; turn++) {
    await page.waitForFunction(() => document.getElementById('status').textContent == 'your move', { timeout: 20000 });
    const before = await fen();
    if (turn == 0) {
      await click('e2');
      await click('e5');  // a pawn cannot go three squares
      await click('e5');  // and clear the selection
      assert.equal(await fen(), before, 'the illegal move changed the game');
    }
    const game = new Game(before);
    const mine = wishes.find((m) => game.sanLine([m]).length == 1);
    const count = await plies();
    if (turn % 2) {
      await drag(mine.slice(0, 2), mine.slice(2, 4));
    } else {
      await click(mine.slice(0, 2));
      await click(mine.slice(2, 4));
    }
    await page.waitForFunction((n) => document.getElementById('moves').textContent.split(/\s+/)
      .filter((w) => w && !/^\d+\./.test(w)).length >= n, { timeout: 20000 }, count + 2);
  }
  // Replayed by chessops from the start, the page's move list is legal move
  // by move and ends in the position the page shows.
  const sans = (await text('moves')).split(/\s+/).filter((w) => w && !/^\d+\./.test(w));
  assert.equal(sans.length, 10);
  const pos = Chess.fromSetup(parseFen(INITIAL_FEN).unwrap()).unwrap();
  for (const san of sans) {
    const move = parseSan(pos, san);
    assert.ok(move, `"${san}" is not legal after ${makeFen(pos.toSetup())}`);
    pos.play(move);
  }
  assert.equal(makeFen(pos.toSetup()), await fen());
  // Take back returns to the player's move, one whole move earlier.
  await page.click('#back');
  assert.equal((await text('moves')).split(/\s+/).filter((w) => w && !/^\d+\./.test(w)).length, 8);
  assert.equal(await text('status'), 'your move');
});

test('a promotion asks for the piece and plays the one chosen', async () => {
  await setMode('analyse');
  await page.$eval('#fen', (el) => { el.value = '8/P6k/8/8/8/8/7K/8 w - - 0 1'; });
  await page.click('#load');
  await click('a7');
  await click('a8');
  await page.waitForSelector('#promotion:not([hidden])');
  await page.click('#promotion button[data-role="n"]');
  assert.equal(await fen(), 'N7/7k/8/8/8/8/7K/8 b - - 0 1');
  assert.equal(await text('moves'), '1. a8=N');
  // A bad FEN is refused with its reason, and the game stays.
  await page.$eval('#fen', (el) => { el.value = '8/8/8 w - - 0 1'; });
  await page.click('#load');
  assert.match(await text('fen-error'), /^FEN "8\/8\/8 w - - 0 1": /);
  assert.equal(await text('moves'), '1. a8=N');
});

test('analysis shows the score, depth and principal variation in SAN; screenshot', async () => {
  await setMode('analyse');
  await page.click('#new');
  // A few moves through the board, each analysed for a moment: the graph
  // gets a point per position.
  const depth = (d) => page.waitForFunction((d) => Number(document.getElementById('depth').textContent
    .replace('depth ', '')) >= d, { timeout: 30000 }, d);
  const moves = ['e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1b5', 'a7a6'];
  for (const [i, move] of moves.entries()) {
    await depth(7);
    await click(move.slice(0, 2));
    await click(move.slice(2, 4));
    // The board takes the move a moment after the click.
    await page.waitForFunction((n) => document.getElementById('fen').value.split(' ')[5] == String(n),
                               { timeout: 20000 }, 1 + Math.floor((i + 1) / 2));
  }
  await depth(8);
  assert.match(await text('score'), /^([+-]?\d+\.\d\d|#-?\d+)$/);
  const pv = (await text('pv')).split(' ').filter((w) => !/^\d+\.(\.\.)?$/.test(w));
  assert.ok(pv.length >= 2, `pv "${pv.join(' ')}"`);
  // SAN, and legal from the position shown.
  assert.equal(new Game(await fen()).sanLine([]).length, 0);
  const pos = Chess.fromSetup(parseFen(await fen()).unwrap()).unwrap();
  for (const san of pv) {
    const move = parseSan(pos, san);
    assert.ok(move, `pv move "${san}"`);
    pos.play(move);
  }
  const bar = await page.$eval('#bar-white', (el) => parseFloat(el.style.height));
  assert.ok(bar > 0 && bar < 100, `bar ${bar}%`);
  assert.ok(await page.$eval('#graph', (svg) => svg.querySelector('polyline') !== null));
  await screenshot(page, 'analysis');
});

test('served without the isolation headers, the page says why it has no engine', async () => {
  const plain = await serve(webDir, 0, '127.0.0.1', { isolated: false });
  const other = await browser.newPage();
  const failures = [];
  other.on('pageerror', (e) => failures.push(e.message));
  try {
    await other.goto(`http://127.0.0.1:${plain.address().port}/`, { waitUntil: 'load' });
    await other.waitForFunction(() => /not cross-origin isolated/.test(document.getElementById('status').textContent),
                                { timeout: 10000 });
    assert.deepEqual(failures, []);
  } finally {
    await other.close();
    plain.close();
  }
});

test('no console error, failed request or page error in the whole session', () => {
  assert.deepEqual(errors, []);
});
