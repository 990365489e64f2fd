// The page kept for offline use and installable: its service worker caches
// the page and this browser's engine build under the build's version, the
// manifest and the worker make it installable, and after one load, with the
// server stopped, a reload brings the page back, cross-origin isolated, and
// it analyses (with the endgame tables it used, and says which it has not),
// reviews and plays. A browser without SIMD128 gets the build
// without it, which searches the same tree.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openPage, openWithoutSimd, webDir, screenshot, exchange, text, waitReady, move, servedTables } from './harness.mjs';

const fixtures = join(dirname(fileURLToPath(import.meta.url)), '../fixtures');
const version = /const VERSION = "([0-9a-f]+)"/.exec(readFileSync(join(webDir, 'sw.js'), 'utf8'))[1];
// The build writes the list always; an empty one means it had no tables.
const tables = servedTables(webDir) > 0;
const KQVKR = '8/8/8/3k4/8/8/2r5/KQ6 w - - 0 1';
async function loadFen(page, f) {
  await page.$eval('#fen', (el, f) => { el.value = f; }, f);
  await page.click('#load');
}
let s;
before(async () => { s = await openPage(); });
after(async () => { await s?.close(); });

// Until the service worker controls the page.
const controlled = (page) => page.waitForFunction(async () => {
  await navigator.serviceWorker.ready;
  return !!navigator.serviceWorker.controller;
}, { timeout: 20000 });

// The nodes of one fixed search through window.engine, one thread.
async function searchNodes(page) {
  const { seen } = await exchange(page, ['setoption name Threads value 1', 'setoption name Clear Hash', 'isready',
    'position startpos moves e2e4 c7c5 g1f3', 'go depth 9'], /^bestmove /, 60000);
  const last = seen.filter((l) => / nodes \d+/.test(l)).pop();
  return Number(/ nodes (\d+)/.exec(last)[1]);
}

test('the worker keeps the page and the SIMD128 engine under the build\'s version; the page is installable', async () => {
  const { page } = s;
  await controlled(page);
  const kept = await page.evaluate(async () => {
    const names = await caches.keys();
    const shell = names.find((n) => n.startsWith('quillfeint-shell-'));
    const files = (await (await caches.open(shell)).keys()).map((r) => new URL(r.url).pathname.slice(1));
    return { names, shell, files };
  });
  assert.equal(kept.shell, `quillfeint-shell-${version}`);
  for (const f of ['index.html', 'app.js', 'engine-worker.js', 'quillfeint.js', 'quillfeint.wasm', 'manifest.webmanifest'])
    assert.ok(kept.files.includes(f), `${f} not kept: ${kept.files}`);
  assert.ok(!kept.files.some((f) => f.includes('nosimd')), 'the build without SIMD128 kept too');
  assert.equal(await page.evaluate(() => window.engine.script), 'quillfeint.js');
  const cdp = await page.createCDPSession();
  const manifest = await cdp.send('Page.getAppManifest');
  assert.deepEqual(manifest.errors, []);
  assert.equal(JSON.parse(manifest.data).name, 'Quillfeint');
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], JSON.stringify(installabilityErrors));
});

test('a browser without SIMD128 gets the build without it, which searches the same tree', async () => {
  const seen = [];
  const page = await openWithoutSimd(s, seen);
  assert.equal(await page.evaluate(() => window.engine.script), 'quillfeint-nosimd.js');
  const nodes = await searchNodes(page);
  await s.page.bringToFront();
  assert.equal(nodes, await searchNodes(s.page), 'the builds search different trees');
  assert.ok(seen.some((p) => p.endsWith('quillfeint-nosimd.wasm')), seen.join(' '));
  assert.ok(!seen.some((p) => p.endsWith('/quillfeint.wasm')), 'the SIMD128 build was loaded');
  // And the module holds no SIMD128 instruction at all, which such a browser
  // would refuse it for (emscripten's LLVM disassembles it).
  const objdump = ['llvm-objdump-14', 'llvm-objdump'].find((p) => {
    try { execFileSync(p, ['--version'], { stdio: 'ignore' }); return true; } catch { return false; }
  });
  if (objdump) {
    const code = execFileSync(objdump, ['-d', join(webDir, 'quillfeint-nosimd.wasm')], { encoding: 'utf8', maxBuffer: 1 << 28 });
    assert.deepEqual(code.match(/\b(v128|[if](8x16|16x8|32x4|64x2))\.\w+/g) ?? [], []);
    assert.match(execFileSync(objdump, ['-d', join(webDir, 'quillfeint.wasm')], { encoding: 'utf8', maxBuffer: 1 << 28 }),
                 /\bv128\./, 'the SIMD128 build has none either');
  }
  await page.close();
});

test('with the server stopped, a reload brings the page back: analysis, review and a game work', async () => {
  const { page, server } = s;
  await controlled(page);
  const nodes = await searchNodes(page);
  // The tables of a KQvKR ending, fetched and kept while the server is there.
  if (tables) {
    await page.select('#mode', 'analyse');
    await loadFen(page, KQVKR);
    await page.waitForFunction(() => document.getElementById('score')?.textContent == '1-0 TB', { timeout: 20000 });
    // Kept idle for the reload: the player to move in a game.
    await page.select('#mode', 'white');
    await loadFen(page, 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1');
  }
  server.close();
  server.closeAllConnections();
  // The server is gone: nothing answers at its address.
  await assert.rejects(fetch(s.url), 'the server still answers');
  s.errors.length = 0;
  await page.reload({ waitUntil: 'load' });
  await waitReady(page);
  assert.equal(await page.evaluate(() => crossOriginIsolated), true);
  assert.equal(await searchNodes(page), nodes, 'another tree offline');
  // Analysis: lines come, and the ending's tables come from the cache.
  await page.select('#mode', 'analyse');
  await page.waitForFunction(() => /depth [1-9]/.test(document.getElementById('depth').textContent), { timeout: 20000 });
  if (tables) {
    await loadFen(page, KQVKR);
    await page.waitForFunction(() => document.getElementById('score')?.textContent == '1-0 TB', { timeout: 20000 });
    assert.equal(await text(page, '#tables-status'), '70 files with the page');
    await screenshot(page, 'offline-tables');
    // An ending whose tables were never fetched says so, and is analysed all the same.
    const before = s.errors.length;
    await loadFen(page, '8/8/8/3k4/8/3n4/8/KR6 w - - 0 1');
    await page.waitForFunction(() => /^KRvKN: table not downloaded/.test(document.getElementById('tb-missing').textContent),
                               { timeout: 20000 });
    await page.waitForFunction(() => document.querySelector('#lines .line'), { timeout: 20000 });
    await screenshot(page, 'tables-missing-offline');
    // The worker's answers to its two files, offline, are the only faults since.
    const since = s.errors.splice(before);
    assert.ok(since.length <= 2 && since.every((e) => /status of 503/.test(e)), since.join('\n'));
  }
  // Review of a short game.
  await (await page.$('#pgn-file')).uploadFile(join(fixtures, 'game30.pgn'));
  await page.waitForFunction(() => document.querySelectorAll('#moves .move').length == 60, { timeout: 5000 });
  await page.select('#review-limit', 'depth 8');
  await page.click('#review');
  await page.waitForSelector('#summary table', { timeout: 120000 });
  // A game: the engine answers a move.
  await page.select('#movetime', '200');
  await page.select('#mode', 'white');
  await page.click('#new');
  await waitReady(page);
  await move(page, 'e2e4');
  await page.waitForFunction(() => document.querySelectorAll('#moves .move').length == 2, { timeout: 20000 });
  await screenshot(page, 'offline-reloaded-game');
  assert.deepEqual(s.errors, []);
});
