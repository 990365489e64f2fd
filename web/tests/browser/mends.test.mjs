// Faults a player met, mended: the analysis of a position the game has left
// behind, the rules library's codes for a bad FEN, the promotion dialog's
// pieces; and a reload that keeps the game and the settings.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, screenshot, move, text, fen, waitReady } from './harness.mjs';
import { hashFor } from '../../page/settings.js';

let s;
before(async () => { s = await openPage(); });
after(async () => { await s?.close(); });

async function loadFen(page, f) {
  await page.$eval('#fen', (el, f) => { el.value = f; }, f);
  await page.click('#load');
}
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

test('a game that ends while analysed keeps no line of its last position', async () => {
  const { page } = s;
  await page.select('#mode', 'analyse');
  await page.select('#multipv', '2');
  // White mates on the back rank; the analysis sees it first.
  await loadFen(page, '6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1');
  await page.waitForFunction(() => /^#/.test(document.getElementById('score')?.textContent), { timeout: 20000 });
  await move(page, 'a1a8');
  await page.waitForFunction(() => document.getElementById('result').textContent == 'Game over: checkmate',
                             { timeout: 5000 });
  // Lines still on their way from the stopped search are not shown.
  await sleep(800);
  assert.equal(await page.$$eval('#lines .line', (l) => l.length), 0);
  assert.equal(await page.$eval('#lines-empty', (el) => el.checkVisibility()), true);
  assert.equal(await page.$$eval('svg.cg-shapes line', (l) => l.length), 0, 'an arrow stayed');
  assert.equal(await text(page, '#status'), 'game over');
  await screenshot(page, 'mends-game-over');
});

test('a bad FEN is refused in words, never with the rules library\'s code', async () => {
  const { page } = s;
  await loadFen(page, '8/8/8/8/8/8/8/K6k w - - 0 1');
  const pieces = () => page.$$eval('cg-board piece', (p) => p.map((x) => x.className.replace(' anim', '')).sort().join());
  const good = await pieces();
  const cases = [
    ['8/8/8 w - - 0 1', /eight ranks/],
    ['8/8/8/8/8/8/8/8 w - - 0 1', /board is empty/],
    ['8/8/8/8/8/8/8/K6k x - - 0 1', /side to move must be w or b/],
    ['8/8/8/8/8/8/8/K7 w - - 0 1', /exactly one king/],
    ['P7/8/8/8/8/8/8/K6k w - - 0 1', /pawn stands on the first or last rank/],
    ['8/8/8/8/8/8/8/K5rk b - - 0 1', /side not to move is in check/],
    ['8/8/8/8/8/8/8/K6k w - - 0 1 3+3', /after the move number it has a seventh field "3\+3": a FEN has six/],
  ];
  for (const [bad, words] of cases) {
    await loadFen(page, bad);
    const shown = await text(page, '#fen-error');
    assert.match(shown, words, bad);
    assert.doesNotMatch(shown, /ERR_|remaining checks/, bad);
  }
  await screenshot(page, 'mends-fen-seventh-field');
  assert.equal(await pieces(), good, 'a refused FEN changed the position');
});

test('a game that ends in a draw shows the result on the bar, not the last score; the hash follows the device\'s memory', async () => {
  const { page } = s;
  const gb = await page.evaluate(() => navigator.deviceMemory);
  const sizes = await page.$$eval('#hash option', (o) => o.map((x) => Number(x.value)));
  assert.equal(await page.$eval('#hash', (el) => el.value), String(hashFor(gb, sizes)), `${gb} GB`);
  await page.select('#mode', 'analyse');
  // White mates soon; Qg6 instead stalemates.
  await loadFen(page, '7k/8/5K2/8/8/8/8/6Q1 w - - 0 1');
  const share = () => page.$eval('#bar-white', (el) => parseFloat(el.style.height));
  await page.waitForFunction(() => parseFloat(document.getElementById('bar-white').style.height) > 90, { timeout: 20000 });
  assert.equal(await text(page, '#bar-result'), '');
  await move(page, 'g1g6');
  await page.waitForFunction(() => document.getElementById('result').textContent == 'Game over: stalemate', { timeout: 5000 });
  await sleep(800);  // lines of the stopped search still on their way change nothing
  assert.equal(await share(), 50);
  assert.equal(await text(page, '#bar-result'), '½-½');
  await screenshot(page, 'mends-draw-bar');
  // A mate: the bar is the winner's.
  await loadFen(page, '6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1');
  await move(page, 'a1a8');
  await page.waitForFunction(() => document.getElementById('bar-result').textContent == '1-0', { timeout: 5000 });
  assert.equal(await share(), 100);
  // Back to a position the game goes on from: the score again.
  await loadFen(page, '8/8/8/8/8/8/k7/6KR w - - 0 1');
  assert.equal(await text(page, '#bar-result'), '');
});

test('the promotion dialog offers the mover\'s own pieces', async () => {
  const { page } = s;
  const symbols = () => page.$$eval('#promotion button', (b) => b.map((x) => x.textContent).join(''));
  await loadFen(page, '8/P6k/8/8/8/8/p6K/8 w - - 0 1');
  await move(page, 'a7a8');
  await page.waitForSelector('#promotion:not([hidden])');
  assert.equal(await symbols(), '♕♖♗♘');
  // On the promotion square, down its file.
  const board = await (await page.$('#board')).boundingBox();
  const queen = await (await page.$('#promotion button[data-role="q"]')).boundingBox();
  const square = board.width / 8;
  assert.ok(Math.abs(queen.x - board.x) < 2 && Math.abs(queen.y - board.y) < 2 && Math.abs(queen.width - square) < 2,
            `queen at ${JSON.stringify(queen)}, board ${JSON.stringify(board)}`);
  await screenshot(page, 'mends-promotion');
  await page.click('#promotion button[data-role="q"]');
  await move(page, 'a2a1');
  await page.waitForSelector('#promotion:not([hidden])');
  assert.equal(await symbols(), '♛♜♝♞');
  // Black's on a1: the bottom left square, the others up the file.
  const knight = await (await page.$('#promotion button[data-role="n"]')).boundingBox();
  const low = await (await page.$('#promotion button[data-role="q"]')).boundingBox();
  assert.ok(Math.abs(low.y + low.height - (board.y + board.height)) < 2 && knight.y < low.y, `${JSON.stringify(low)}`);
  await page.click('#promotion button[data-role="n"]');
  assert.equal(await fen(page), 'Q7/7k/8/8/8/8/7K/n7 w - - 0 2');
});

test('a reload keeps the game, the move shown and the settings', async () => {
  const { page } = s;
  await page.click('#new');
  for (const m of ['e2e4', 'c7c5', 'g1f3', 'd7d6']) {
    const before = await fen(page);
    await move(page, m);
    await page.waitForFunction((b) => document.getElementById('fen').value != b, { timeout: 5000 }, before);
  }
  await page.keyboard.press('ArrowLeft');
  await page.select('#multipv', '3');
  await page.select('#hash', '64');
  await page.click('#arrows');
  await page.click('#flip');
  const shown = await fen(page);
  const moves = await text(page, '#moves');
  await page.reload({ waitUntil: 'load' });
  await waitReady(page);
  assert.equal(await fen(page), shown);
  assert.equal(await text(page, '#moves'), moves);
  assert.equal(await text(page, '#moves .current'), '2. Nf3');
  assert.equal(await page.$eval('#multipv', (el) => el.value), '3');
  assert.equal(await page.$eval('#hash', (el) => el.value), '64');
  assert.equal(await page.$eval('#arrows', (el) => el.checked), false);
  assert.equal(await page.$eval('#mode', (el) => el.value), 'analyse');
  assert.ok(await page.$eval('#board', (el) => el.classList.contains('orientation-black')));
  await screenshot(page, 'mends-reloaded');
});

test('on a phone\'s screen the board fills the width, the lines and the game\'s controls under it', async () => {
  const phone = await s.browser.newPage();
  try {
    await phone.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    await phone.goto(s.url, { waitUntil: 'load' });
    await waitReady(phone);
    await phone.select('#mode', 'analyse');
    assert.equal(await phone.evaluate(() => document.documentElement.scrollWidth), 390);
    const box = async (sel) => (await phone.$(sel)).boundingBox();
    const board = await box('#board');
    assert.ok(board.width >= 390 - 40, `the board is ${board.width} px wide`);
    const side = await box('#side');
    assert.ok(side.y >= board.y + board.height, 'the panel is beside the board');
    await coordinatesOnSquares(phone);
    // The lines right under the board's buttons, then the game's controls,
    // all without scrolling; the moves and the graph after them, the engine
    // settings folded away below.
    await phone.waitForSelector('#pv .pv-move', { timeout: 30000 });
    const nav = await box('.nav'), lines = await box('#analysis'), moves = await box('#moves-panel');
    const mode = await box('#mode'), newGame = await box('#new');
    assert.ok(lines.y - (nav.y + nav.height) < 40, `lines at ${lines.y}, the buttons end at ${nav.y + nav.height}`);
    assert.ok(lines.y < mode.y && mode.y < moves.y, 'the game\'s controls are not between the lines and the moves');
    assert.ok(newGame.y + newGame.height <= 844, `New game ends at ${newGame.y + newGame.height}, below the screen`);
    assert.equal(await phone.$eval('#settings-box', (el) => el.open), false);
    assert.equal(await phone.$eval('#multipv', (el) => el.checkVisibility()), false, 'the settings are not folded');
    await screenshot(phone, 'phone-layout');
    // A long press on a move of a line previews its position; letting go hides it.
    const [x, y] = await phone.$eval('#pv .pv-move', (el) => {
      const r = el.getBoundingClientRect();
      return [r.x + r.width / 2, r.y + r.height / 2];
    });
    await phone.touchscreen.touchStart(x, y);
    await phone.waitForSelector('#preview:not([hidden]) cg-board piece', { timeout: 5000 });
    await screenshot(phone, 'phone-long-press');
    await phone.touchscreen.touchEnd();
    await phone.waitForSelector('#preview[hidden]', { timeout: 5000 });
    assert.equal(await phone.$eval('#peek', (el) => el.hidden), true, 'the long press also opened the line');
    // A long game: the move list scrolls, its first row whole at the top.
    await phone.$eval('#pgn-box', (el) => { el.open = true; });
    await phone.$eval('#pgn-text', (el) => {
      el.value = Array.from({ length: 20 }, (_, i) => `${i + 1}. ${i % 2 ? 'Ng1 Ng8' : 'Nf3 Nf6'}`).join(' ') + ' *';
    });
    await phone.click('#pgn-load');
    await phone.waitForFunction(() => document.querySelectorAll('#moves .move').length == 40, { timeout: 5000 });
    const list = await phone.$eval('#moves', (el) => {
      el.scrollTop = 0;
      const top = el.getBoundingClientRect().top, first = el.querySelector('.move').getBoundingClientRect();
      return { scrolls: el.scrollHeight > el.clientHeight, cut: first.top < top };
    });
    assert.deepEqual(list, { scrolls: true, cut: false });
  } finally {
    await phone.close();
  }
});

test('the coordinates sit on their squares at a desktop\'s size, the settings open', async () => {
  await coordinatesOnSquares(s.page);
  assert.equal(await s.page.$eval('#settings-box', (el) => el.open), true);
});

// Every file letter inside its file's square of the edge rank, every rank
// number inside its rank's square of the edge file, none outside the board.
async function coordinatesOnSquares(page) {
  const placed = await page.evaluate(() => {
    const board = document.querySelector('cg-board').getBoundingClientRect();
    const sq = board.width / 8;
    const black = document.getElementById('board').classList.contains('orientation-black');
    const files = [...document.querySelectorAll('coords.files coord')].map((c) => {
      const g = document.createRange();
      g.selectNodeContents(c);
      const r = g.getBoundingClientRect();
      const f = c.textContent.toLowerCase().charCodeAt(0) - 97, col = black ? 7 - f : f;
      return { name: c.textContent, ok: r.left >= board.left + col * sq - 1 && r.right <= board.left + (col + 1) * sq + 1 &&
               r.bottom <= board.bottom + 1 && r.top >= board.bottom - sq };
    });
    const ranks = [...document.querySelectorAll('coords.ranks coord')].map((c) => {
      const g = document.createRange();
      g.selectNodeContents(c);
      const r = g.getBoundingClientRect();
      const n = Number(c.textContent), row = black ? n - 1 : 8 - n;
      return { name: c.textContent, ok: r.top >= board.top + row * sq - 1 && r.bottom <= board.top + (row + 1) * sq + 1 &&
               r.left >= board.left - 1 && r.right <= board.left + sq };
    });
    return [...files, ...ranks];
  });
  assert.equal(placed.length, 16);
  assert.deepEqual(placed.filter((p) => !p.ok).map((p) => p.name), [], 'coordinates off their squares');
}

test('no console error, failed request or page error', () => {
  assert.deepEqual(s.errors, []);
});
