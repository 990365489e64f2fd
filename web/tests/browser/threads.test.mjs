// The engine's threads in the browser: the page searches with all cores but
// one (at most eight), helpers really search, one thread gives the bench
// signature, and Threads stops at the workers the engine started with.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, exchange, screenshot } from './harness.mjs';

let s;
before(async () => { s = await openPage(); });
after(async () => { await s?.close(); });

// bench in an engine of its own, started as the page starts its engine.
function bench(page, args, workers) {
  return page.evaluate((args, workers) => new Promise((ok, fail) => {
    const lines = [];
    const e = new window.engine.constructor({ args, threads: workers });
    e.onLine((l) => lines.push(l));
    e.onExit(() => { e.terminate(); ok(lines); });
    setTimeout(() => fail(new Error(`bench ${args}: no end in 120 s: ${lines.slice(-3)}`)), 120000);
  }), args, workers);
}
const total = (lines) => Number(/^nodes = (\d+)\t/.exec(lines.find((l) => l.startsWith('nodes = ')) || '')?.[1]);

test('the page\'s engine searches with all cores but one, at most eight', async () => {
  const cores = await s.page.evaluate(() => navigator.hardwareConcurrency);
  const want = Math.max(1, Math.min(8, cores - 1));
  // The page's own settings first: the tables' folder, once their list is
  // in, makes the engine say what it found, which is no answer of these.
  await s.page.waitForFunction(() => document.getElementById('tables-status').textContent != '', { timeout: 20000 });
  await exchange(s.page, ['isready'], /^readyok$/);
  const uci = await exchange(s.page, ['uci'], /^uciok$/);
  // "uci" lists the value in use as the default.
  assert.ok(uci.seen.includes(`option name Threads type spin default ${want} min 1 max 256`), uci.seen.join('\n'));
  // The count in use is the one the page set: a count above the limit is
  // brought to it, and says so; the page's own is taken as it is.
  const over = await exchange(s.page, [`setoption name Threads value ${cores + 50}`, 'isready'], /^readyok$/);
  assert.deepEqual(over.seen, [`setoption(): Threads value "${cores + 50}" is outside 1..${cores}, using ${cores}`,
                               'readyok']);
  const back = await exchange(s.page, [`setoption name Threads value ${want}`, 'isready'], /^readyok$/);
  assert.deepEqual(back.seen, ['readyok']);
  await screenshot(s.page, 'threads');
});

test('bench: one thread gives the signature; with four, the helpers add their nodes', async () => {
  assert.equal(total(await bench(s.page, ['bench'], 1)), 8896714);
  // More than one thread's alone: the helpers' nodes count. How many more
  // depends on the processor they get, which a busy machine may starve.
  const four = total(await bench(s.page, ['bench', 'threads=4'], 4));
  assert.ok(four > 8896714, `bench threads=4: ${four} nodes`);
});

test('more threads than workers: the search still ends, on the workers there are', async () => {
  const got = await s.page.evaluate(() => new Promise((ok, fail) => {
    const lines = [];
    const e = new window.engine.constructor({ threads: 3 });
    e.onLine((l) => {
      lines.push(l);
      if (l.startsWith('bestmove')) { e.terminate(); ok(lines); }
    });
    for (const l of ['setoption name Threads value 12', 'position startpos', 'go depth 12']) e.send(l);
    setTimeout(() => { e.terminate(); fail(new Error(`no bestmove: ${lines.slice(-3)}`)); }, 30000);
  }));
  assert.ok(got.includes('setoption(): Threads value "12" is outside 1..3, using 3'), got.slice(0, 3).join('\n'));
  assert.match(got[got.length - 1], /^bestmove [a-h][1-8][a-h][1-8]/);
});

test('no console error, failed request or page error', () => {
  assert.deepEqual(s.errors, []);
});
