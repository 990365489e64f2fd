// The endgame tables in the browser: the engine lists the page's folders
// through the page and fetches each file on its first probe, from any search
// thread, so a position loads only the tables it reaches; a file the page
// cannot send, or that is no table, is named and left out, and the search
// still ends in bestmove. Needs the tables in the web build (build-web/syzygy,
// copied by make web from ../shared/syzygy): skipped without them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { openPage, webDir } from './harness.mjs';

const served = existsSync(join(webDir, 'syzygy', 'index.json'));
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
