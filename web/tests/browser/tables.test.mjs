// The endgame tables in the browser: the engine lists the page's folders
// through the page and fetches each file on its first probe, from any search
// thread, so a position loads only the tables it reaches; a file the page
// cannot send, or that is no table, is named and left out, and the search
// still ends in bestmove. Needs the tables in the web build (build-web/syzygy,
// copied by make web from ../shared/syzygy): skipped without them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openPage, webDir, screenshot, exchange, waitReady, servedTables } from './harness.mjs';
import { serve } from '../../serve.mjs';
import { Game } from '../../page/game.js';
import { parseTablebase, TB_WIN_CP } from '../../page/uci-info.js';

// The build writes the list always; an empty one means it had no tables.
const served = servedTables(webDir) > 0;
const skip = served ? false : 'no tables in the web build';
let s;
before(async () => { if (served) s = await openPage(); });
after(async () => { await s?.close(); });

// Starts an engine of its own in the page whose files come from the build's
// syzygy/ folder as /page/syzygy, except that broken names a file the page
// fails to send and garbage one it sends as a few bytes; runs lines until
// bestmove. Resolves to the lines and the files the engine asked for.
function search(page, lines, { broken = '', garbage = '', threads = 4 } = {}) {
  return page.evaluate((lines, broken, garbage, threads) => new Promise(async (ok, fail) => {
    const { Engine } = await import('./engine.js');
    const names = (await (await fetch('syzygy/index.json')).json()).map((t) => t.name);
    const asked = [];
    const files = {
      list: (folder) => (folder == '/page/syzygy' ? names : null),
      async read(path) {
        if (!path.startsWith('/page/syzygy/')) return null;
        const name = path.slice('/page/syzygy/'.length);
        asked.push(name);
        if (name == broken) throw new Error('offline');
        if (name == garbage) return new Uint8Array([1, 2, 3]);
        return new Uint8Array(await (await fetch(`syzygy/${name}`)).arrayBuffer());
      },
    };
    const e = new Engine({ files, threads });
    const seen = [];
    e.onLine((l) => {
      if (!l.startsWith('option ')) seen.push(l);
      if (l.startsWith('bestmove')) { e.terminate(); ok({ lines: seen, asked }); }
    });
    for (const l of ['uci', `setoption name Threads value ${threads}`, ...lines]) e.send(l);
    setTimeout(() => { e.terminate(); fail(new Error(`no bestmove: ${seen.slice(-4)}`)); }, 30000);
  }), lines, broken, garbage, threads);
}

const KQVKR = 'position fen 8/8/8/3k4/8/8/2r5/KQ6 w - - 0 1';

test('a KQvKR search with four threads fetches only the tables it reaches and shows the win', { skip }, async () => {
  const { lines, asked } = await search(s.page, ['setoption name SyzygyPath value /page/syzygy', KQVKR, 'go depth 12']);
  assert.ok(lines.includes('info string found 35 WDL and 35 DTZ tablebases, up to 4 pieces'), lines.join('\n'));
  const last = lines.filter((l) => l.startsWith('info score')).pop();
  assert.ok(Number(/score cp (-?\d+)/.exec(last)?.[1]) >= 29743, last);
  assert.match(last, / tbhits \d+/);
  assert.equal(lines.pop(), 'bestmove b1c2');
  // Each file once, and only materials the position can reach by captures.
  assert.equal(new Set(asked).size, asked.length, `asked twice: ${asked}`);
  for (const name of asked) assert.match(name, /^(KQvKR|KQvK|KRvK)\.rtb[wz]$/, `${asked}`);
  assert.ok(asked.includes('KQvKR.rtbw') && asked.includes('KQvKR.rtbz'), `${asked}`);
});

test('a table the page cannot send, or that is no table, is named and left out; the search ends', { skip }, async () => {
  const cases = [
    ['broken', 'could not be fetched by the page'],
    ['garbage', 'has the wrong size (truncated?)'],
  ];
  for (const [how, words] of cases) {
    const { lines } = await search(s.page, ['setoption name SyzygyPath value /page/syzygy', KQVKR, 'go depth 8'],
                                   { [how]: 'KQvKR.rtbw' });
    assert.ok(lines.includes(`info string tb_probe(): table file ${words}, left out "/page/syzygy/KQvKR.rtbw"`),
              `${how}: ${lines.join('\n')}`);
    assert.match(lines.pop(), /^bestmove [a-h][1-8]/);
  }
  // A folder the page does not serve is the engine's own to read: none here.
  const { lines } = await search(s.page, ['setoption name SyzygyPath value /elsewhere:/page/syzygy', 'go depth 1'],
                                 { threads: 1 });
  assert.ok(lines.includes('info string tb_open(): no folder to read "/elsewhere"'), lines.join('\n'));
  assert.ok(lines.includes('info string found 35 WDL and 35 DTZ tablebases, up to 4 pieces'));
});

async function loadFen(page, f) {
  await page.$eval('#fen', (el, f) => { el.value = f; }, f);
  await page.click('#load');
}
// The lines as the page shows them once the search has gone deep enough.
async function linesAt(page, depth) {
  await page.waitForFunction((d) => Number(/depth (\d+)/.exec(document.getElementById('depth').textContent)?.[1]) >= d,
                             { timeout: 30000 }, depth).catch(async (e) => {
    throw new Error(`${e.message}: ${await page.$eval('#analysis', (el) => el.textContent)} ${await page.$eval('#status', (el) => el.textContent)}`);
  });
  return page.$$eval('#lines .line', (rows) => rows.map((r) => ({
    score: r.querySelector('.score').textContent, dtz: r.querySelector('.dtz')?.textContent ?? null,
    moves: r.querySelector('.moves').textContent })));
}

test('the analysis of a 3-4-piece ending shows the tables\' result and DTZ in every line, a mate only when found', { skip }, async () => {
  const { page } = s;
  await page.select('#mode', 'analyse');
  await page.select('#multipv', '3');
  await page.waitForFunction(() => document.getElementById('tables-status').textContent == '70 files with the page',
                             { timeout: 20000 });
  const cases = [
    // White to move wins the rook at once; the other lines win later.
    // The wins are shown fastest first.
    ['8/8/8/3k4/8/8/2r5/KQ6 w - - 0 1', (l) => l[0].score == '1-0 TB' && l[0].dtz == 'DTZ 1' && l[0].moves == '1. Qxc2' &&
      l.every((x) => x.score == '1-0 TB' && /^DTZ \d+$/.test(x.dtz)) && ascending(l)],
    // Black to move in KRvK is lost: every line says so, for White, the
    // longest resistance first as the engine ranks it.
    ['8/8/8/4k3/8/8/8/R3K3 b - - 0 1', (l) => l.every((x) => x.score == '1-0 TB' && /^DTZ \d+$/.test(x.dtz))],
    // KRvKR: a draw whatever is played, with no distance.
    ['3k4/8/8/8/8/8/r7/4K2R w - - 0 1', (l) => l.every((x) => x.score == '½-½ TB' && x.dtz === null)],
    // A mate the search finds is a mate, not a table's win; the rest are wins.
    ['4k3/8/4K3/8/8/8/8/7R w - - 0 1', (l) => l[0].score == '#1' && l[0].moves == '1. Rh8#' && l[0].dtz === null &&
      l.slice(1).every((x) => /^#\d+$/.test(x.score) || x.score == '1-0 TB')],
  ];
  const ascending = (l) => l.every((x, i) => i == 0 || Number(x.dtz.slice(4)) >= Number(l[i - 1].dtz.slice(4)));
  for (const [f, ok] of cases) {
    await loadFen(page, f);
    const lines = await linesAt(page, 5);
    assert.ok(ok(lines), `${f}: ${JSON.stringify(lines)}`);
    if (f.startsWith('8/8/8/3k4')) await screenshot(page, 'tables-kqvkr-lines');
  }
  assert.deepEqual(s.errors, []);
});

// Positions of kings and the pieces named (White's first) on squares drawn
// from a fixed sequence, White to move, legal and not in check either way.
function positions(pieces, count, seed) {
  let x = seed;
  const next = () => Math.floor((x = (x * 1103515245 + 12345) % 2147483648) / 65536) % 64;
  const out = [];
  while (out.length < count) {
    const board = Array(64).fill(null), at = {};
    for (const p of ['K', 'k', ...pieces]) {
      let sq;
      do sq = next(); while (board[sq]);
      board[sq] = p;
      at[p] = sq;
    }
    const far = (a, b) => Math.max(Math.abs((a % 8) - (b % 8)), Math.abs((a >> 3) - (b >> 3))) > 1;
    if (!far(at.K, at.k)) continue;
    let fen = '';
    for (let r = 7; r >= 0; r--) {
      let empty = 0;
      for (let f = 0; f < 8; f++) {
        const p = board[8 * r + f];
        if (!p) { empty++; continue; }
        if (empty) fen += empty;
        fen += p;
        empty = 0;
      }
      if (empty) fen += empty;
      if (r) fen += '/';
    }
    out.push(`${fen} w - - 0 1`);
  }
  return out;
}

test('in 20 won KQvKR and KRvK positions the engine in the page keeps the tables\' win move after move', { skip }, async () => {
  const { page } = s;
  await page.select('#mode', 'white');  // the player to move: the page's own search is idle
  await loadFen(page, '8/8/8/8/8/8/8/K6k w - - 0 1');
  const ask = (lines, pattern, timeout) => exchange(page, lines, pattern, timeout);
  await ask(['setoption name Threads value 2', 'setoption name MultiPV value 1', 'setoption name UCI_AnalyseMode value false',
             'isready'], /^readyok$/);
  const root = async (fen, moves) => {
    const { seen } = await ask([`position fen ${fen} moves ${moves.join(' ')}`.trim(), 'probe', 'isready'], /^readyok$/);
    return parseTablebase(seen.find((l) => /^tablebase: (none|draw|\w)/.test(l) && !/^tablebase: [a-h][1-8][a-h][1-8]/.test(l))).dist;
  };
  // Won for White by the tables, and no win that is over in one move.
  const won = [];
  for (const [pieces, want] of [[['Q', 'r'], 10], [['R'], 10]]) {
    let found = 0;
    for (const fen of positions(pieces, 60, 7 + want)) {
      if (found == want) break;
      if (!new Game().load(fen) && (await root(fen, [])) > 1) {
        won.push(fen);
        found++;
      }
    }
  }
  assert.equal(won.length, 20);
  for (const fen of won) {
    const moves = [];
    // Two moves of each side, both sides the engine's; after each of White's
    // the defender is lost still, and the engine said so.
    for (let ply = 0; ply < 4; ply++) {
      const { seen } = await ask([`position fen ${fen} moves ${moves.join(' ')}`.trim(), 'go movetime 150'], /^bestmove /);
      const best = seen[seen.length - 1].split(' ')[1];
      if (!/^[a-h][1-8][a-h][1-8]/.test(best)) break;  // mated
      moves.push(best);
      if (ply % 2 == 0) {
        const score = seen.filter((l) => / score (cp|mate) /.test(l)).pop();
        assert.ok(/score mate \d/.test(score) || Number(/score cp (-?\d+)/.exec(score)?.[1]) >= TB_WIN_CP,
                  `${fen} ${moves}: ${score}`);
        const after = await root(fen, moves);
        assert.ok(after !== null && after < 0 && after >= -100, `${fen} after ${moves}: ${after}`);
      }
    }
  }
});

// The web build's files, linked, without its tables, so that the list of
// them is refused (404). Resolves to the folder.
function buildWithoutTables() {
  const dir = mkdtempSync(join(tmpdir(), 'qf-web-'));
  for (const name of readdirSync(webDir))
    if (!['syzygy', 'cmake', 'cmake-nosimd', 'screenshots'].includes(name)) symlinkSync(join(webDir, name), join(dir, name));
  return dir;
}

test('a folder of the player\'s own tables, picked with the file picker, serves a page that has none', { skip }, async () => {
  // The first page's analysis would go on beside the second page's engine:
  // this is the file's last test, so that page is left.
  await s.page.goto('about:blank');
  // A page whose own set cannot be had, from a server of its own, so of an
  // origin of its own, with a storage and an offline copy of its own. (With
  // the list refused by request interception instead, the page's engine once
  // never started.)
  const dir = buildWithoutTables();
  const server = await serve(dir, 0);
  const page = await s.browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  try {
    await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'load' });
    await waitReady(page, 60000);
    await page.waitForFunction(() => document.getElementById('tables-status').textContent == 'none', { timeout: 20000 });
    await page.select('#mode', 'analyse');
    await loadFen(page, '8/8/8/3k4/8/8/2r5/KQ6 w - - 0 1');
    assert.notEqual((await linesAt(page, 3))[0].score, '1-0 TB');
    // The folder: the 3- and 4-piece files, with a file that is no table.
    const folder = join(webDir, 'syzygy');
    assert.ok(readdirSync(folder).includes('index.json'));
    await (await page.$('#tables-folder')).uploadFile(folder);
    await page.waitForFunction(() => document.getElementById('tables-status').textContent == '70 of yours', { timeout: 5000 });
    const lines = await linesAt(page, 5);
    assert.equal(lines[0].score, '1-0 TB', JSON.stringify(lines));
    assert.equal(lines[0].dtz, 'DTZ 1');
    await screenshot(page, 'tables-own-folder');
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
    server.close();
    rmSync(dir, { recursive: true, force: true });
  }
});
