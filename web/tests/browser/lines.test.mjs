// Engine settings on the page: lines (MultiPV), threads, hash; every line
// with its score and its moves in SAN, best first; arrows for the lines'
// first moves, which the player can switch off; a line entered: a move
// clicked shows its position, then back or into the game as a variation,
// and the pointer over a move previews it in a small board.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Chess } from 'chessops/chess';
import { parseFen, makeBoardFen } from 'chessops/fen';
import { parseSan } from 'chessops/san';
import { openPage, screenshot, exchange, fen } from './harness.mjs';

let s;
before(async () => { s = await openPage(); });
after(async () => { await s?.close(); });

// The lines shown, once the best one is at least at depth d.
async function shownLines(page, count, d) {
  await page.waitForFunction((count, d) => document.querySelectorAll('#lines .line').length == count &&
    Number(document.getElementById('depth').textContent.replace('depth ', '')) >= d &&
    [...document.querySelectorAll('#lines .moves')].every((m) => m.textContent.length > 0),
  { timeout: 30000 }, count, d);
  return page.$$eval('#lines .line', (rows) => rows.map((r) => ({
    score: r.querySelector('.score').textContent, text: r.querySelector('.moves').textContent,
    moves: r.querySelector('.moves').textContent.split(' ').filter((w) => !/^\d+\.(\.\.)?$/.test(w)) })));
}
const pawns = (score) => (score.startsWith('#') ? (score.startsWith('#-') ? -1e4 : 1e4) : Number(score));

test('threads go up to the cores the browser reports, all but one (at most eight) by default', async () => {
  const { page } = s;
  const cores = await page.evaluate(() => navigator.hardwareConcurrency);
  const offered = await page.$$eval('#threads option', (o) => o.map((x) => Number(x.value)));
  assert.deepEqual(offered, Array.from({ length: cores }, (_, i) => i + 1));
  assert.equal(await page.$eval('#threads', (el) => el.value), String(Math.max(1, Math.min(8, cores - 1))));
});

test('three lines from the position: scores best first, moves legal SAN, an arrow each, switched off', async () => {
  const { page } = s;
  await page.select('#mode', 'analyse');
  await page.select('#multipv', '3');
  // A position with one move far better than the rest: a mate.
  await page.$eval('#fen', (el) => { el.value = '6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1'; });
  await page.click('#load');
  const lines = await shownLines(page, 3, 8);
  const scores = lines.map((l) => pawns(l.score));
  // Best first (the others may come from different iterations, so only
  // the first is certain to be the best of them).
  assert.ok(scores.every((x) => x <= scores[0]), `best first: ${scores}`);
  assert.equal(lines[0].score, '#1');
  assert.deepEqual(lines[0].moves, ['Ra8#']);
  const start = await fen(page);
  for (const l of lines) {
    const pos = Chess.fromSetup(parseFen(start).unwrap()).unwrap();
    for (const san of l.moves) {
      const m = parseSan(pos, san);
      assert.ok(m, `"${san}" in ${l.moves.join(' ')}`);
      pos.play(m);
    }
  }
  const firsts = new Set(lines.map((l) => l.moves[0]));
  assert.equal(firsts.size, 3, 'three different first moves');
  await page.waitForFunction(() => document.querySelectorAll('svg.cg-shapes line').length == 3, { timeout: 5000 });
  // The best line's arrow is the strongest.
  const widths = await page.$$eval('svg.cg-shapes line', (l) => l.map((x) => Number(x.getAttribute('stroke-width'))));
  assert.equal(Math.max(...widths), widths.find((w, i, a) => a.indexOf(Math.max(...a)) == i));
  await screenshot(page, 'lines-arrows');
  await page.click('#arrows');
  await page.waitForFunction(() => document.querySelectorAll('svg.cg-shapes line').length == 0, { timeout: 5000 });
  await page.click('#arrows');
  await page.select('#multipv', '1');
  assert.equal((await shownLines(page, 1, 6)).length, 1);
});

test('threads and hash chosen on the page are the engine\'s', async () => {
  const { page } = s;
  await page.select('#threads', '2');
  await page.select('#hash', '64');
  // The analysis starts again with them; "uci" lists the values in use.
  await page.waitForFunction(() => Number(document.getElementById('depth').textContent.replace('depth ', '')) >= 4,
                             { timeout: 20000 });
  await page.select('#mode', 'white');
  await page.waitForFunction(() => document.getElementById('status').textContent != 'analysing');
  const uci = await exchange(page, ['uci'], /^uciok$/);
  assert.ok(uci.seen.includes('option name Threads type spin default 2 min 1 max 256'), uci.seen.join('\n'));
  assert.ok(uci.seen.includes('option name Hash type spin default 64 min 1 max 8192'), uci.seen.join('\n'));
});

test('lines read like chess: numbered from the position\'s move, nodes in k and M, long lines wrapped whole', async () => {
  const { page } = s;
  await page.select('#mode', 'analyse');
  await page.select('#multipv', '2');
  const cases = [
    // Move 12, White to move; then Black to move.
    ['r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 12', /^12\. \S+ \S+ 13\. \S+/, /^12\. \S+/],
    ['r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/2N2N2/PPPP1PPP/R1BQK2R b KQkq - 5 12', /^12\.\.\. \S+ 13\. \S+ \S+ 14\. /,
     /^12\.\.\. \S+( 13\. |$)/],
  ];
  for (const [f, best, every] of cases) {
    await page.$eval('#fen', (el, f) => { el.value = f; }, f);
    await page.click('#load');
    const lines = await shownLines(page, 2, 10);
    assert.match(lines[0].text, best);
    for (const l of lines) assert.match(l.text, every, l.text);
  }
  const nodes = await page.$eval('#nodes', (el) => el.textContent);
  assert.match(nodes, /^\d+(\.\d)?[kM] nodes, \d+(\.\d)?[kM] nodes\/s$/, nodes);
  // A long line wraps to more rows instead of being cut, up to three.
  const rows = await page.$$eval('#lines .line', (ls) => ls.map((l) => ({
    lines: Math.round(l.getBoundingClientRect().height / parseFloat(getComputedStyle(l).lineHeight)),
    cut: l.scrollHeight > l.clientHeight + 1, words: l.querySelector('.moves').textContent.split(' ').length })));
  const long = rows.find((r) => r.words > 30);
  if (long) assert.ok(long.lines >= 2, JSON.stringify(rows));
  for (const r of rows) if (r.lines < 3) assert.equal(r.cut, false, JSON.stringify(rows));
  await screenshot(page, 'lines-numbered');
});

test('a line entered: a move clicked shows its position, back to the game, then into the tree as a variation', async () => {
  const { page } = s;
  await page.select('#mode', 'analyse');
  await page.select('#multipv', '1');
  const start = 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3';
  await page.$eval('#fen', (el, f) => { el.value = f; }, start);
  await page.click('#load');
  await page.waitForFunction((f) => window.board.game.fen() == f, { timeout: 5000 }, start);
  const [line] = await shownLines(page, 1, 8);
  assert.ok(line.moves.length >= 4, line.text);
  // The line's third move clicked, the line read as it was then (the search
  // moves on): the board after its first three moves, as chessops plays them.
  const { sans, clicked } = await page.$eval('#pv', (pv) => {
    const ms = [...pv.querySelectorAll('.pv-move')];
    ms[2].click();
    return { sans: ms.slice(0, 3).map((m) => m.textContent.replace(/^\d+\.(\.\.)? /, '')), clicked: ms[2].textContent };
  });
  const pos = Chess.fromSetup(parseFen(start).unwrap()).unwrap();
  for (const san of sans) pos.play(parseSan(pos, san));
  assert.equal(await page.$eval('#peek', (el) => el.hidden), false);
  assert.equal(await page.$eval('#peek-text', (el) => el.textContent), `after ${clicked}`);
  assert.equal(await page.evaluate(() => window.board.shown), makeBoardFen(pos.board));
  assert.equal(await fen(page), start, 'the game moved');
  await screenshot(page, 'lines-entered');
  // Esc (or the button) goes back to the game.
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#peek', (el) => el.hidden), true);
  assert.equal(await page.evaluate(() => window.board.shown), start.split(' ')[0]);
  // Again, and into the tree: the game goes to the line's third move.
  await page.$eval('#pv .pv-move[data-ply="2"]', (el) => el.click());
  const want = await page.evaluate(() => window.board.shown);
  await page.waitForSelector('#peek-play', { visible: true, timeout: 2000 });
  await page.click('#peek-play');
  assert.equal(await page.$eval('#peek', (el) => el.hidden), true);
  assert.equal((await fen(page)).split(' ')[0], want);
  assert.equal(await page.$$eval('#moves .move', (ms) => ms.length), 3);
  assert.equal(await page.$eval('#moves .current', (el) => el.textContent),
               `4. ${await page.evaluate(() => window.board.game.node.san)}`);
  await screenshot(page, 'lines-variation');
});

test('the pointer over a line\'s move previews its position in a small board', async () => {
  const { page } = s;
  await page.waitForFunction(() => document.querySelectorAll('#pv .pv-move').length >= 2, { timeout: 30000 });
  const pieces = await page.$$eval('#board cg-board piece', (p) => p.length);
  // The pointer onto the move's place: the lines are drawn anew as they come.
  const [x, y] = await page.$eval('#pv .pv-move[data-ply="1"]', (el) => {
    const r = el.getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2];
  });
  await page.mouse.move(x, y);
  await page.waitForSelector('#preview:not([hidden]) cg-board piece', { timeout: 5000 });
  const n = await page.$$eval('#preview cg-board piece', (p) => p.length);
  assert.ok(n >= pieces - 2 && n <= pieces, `${n} pieces previewed, ${pieces} on the board`);
  await page.mouse.move(1, 1);
  assert.equal(await page.$eval('#preview', (el) => el.hidden), true);
});

test('no console error, failed request or page error', () => {
  assert.deepEqual(s.errors, []);
});

