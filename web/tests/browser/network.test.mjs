// The learned evaluation in the page: the SIMD128 build analyses and plays
// at full strength with it and says so ("strong: learned evaluation"); a game
// at a limited strength, and the build without SIMD128, keep to the
// hand-written one and say that ("classic evaluation").
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { openPage, openWithoutSimd, webDir, screenshot, text } from './harness.mjs';

let s;
before(async () => { s = await openPage(); });
after(async () => { await s?.close(); });

// Every line the page sends its engine from now on.
const spy = (page) => page.evaluate(() => {
  window.sentLines = [];
  const send = window.engine.send.bind(window.engine);
  window.engine.send = (l) => { window.sentLines.push(l); send(l); };
});
const sent = (page) => page.evaluate(() => window.sentLines.splice(0));
// Whether the engine built has the learned evaluation (asked under node).
const network = execFileSync(process.execPath, [join(webDir, 'quillfeint.js')], { input: 'uci\nquit\n', encoding: 'utf8' })
  .includes('option name Use NNUE type check');
const skip = network ? false : 'the engine has no network';

test('analysis and a full-strength game use the network in the SIMD128 build, a limited game does not', { skip }, async () => {
  const { page } = s;
  await spy(page);
  await page.select('#mode', 'analyse');
  await page.$eval('#fen', (el) => { el.value = 'r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3'; });
  await page.click('#load');
  await page.waitForFunction(() => /depth (\d\d|[5-9])/.test(document.getElementById('depth').textContent), { timeout: 20000 });
  const lines = await sent(page);
  const go = lines.findIndex((l) => l.startsWith('go '));
  assert.ok(lines.indexOf('setoption name Use NNUE value true') >= 0 && lines.indexOf('setoption name Use NNUE value true') < go,
            lines.join('\n'));
  assert.equal(await text(page, '#evaluation'), 'strong: learned evaluation');
  await screenshot(page, 'network-analysis');
  // The player's switch: the classic evaluation at once, then the learned one again.
  await page.select('#evaluation-choice', 'classic');
  await page.waitForFunction(() => document.getElementById('evaluation').textContent == 'classic evaluation', { timeout: 20000 });
  assert.ok((await sent(page)).includes('setoption name Use NNUE value false'));
  await page.select('#evaluation-choice', 'network');
  await page.waitForFunction(() => document.getElementById('evaluation').textContent == 'strong: learned evaluation',
                             { timeout: 20000 });
  // A game at a limited strength: the hand-written evaluation its levels were measured with.
  await page.select('#mode', 'white');
  const limited = (await page.$$eval('#strength option', (o) => o.map((x) => x.value)))[1];
  await page.select('#strength', limited);
  await page.select('#movetime', '200');
  await page.select('#tc', 'move');
  await page.click('#new');
  await page.$eval('#fen', (el) => { el.value = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1'; });
  await page.click('#load');
  await page.waitForFunction(() => document.getElementById('status').textContent == 'your move', { timeout: 20000 });
  assert.ok((await sent(page)).includes('setoption name Use NNUE value false'));
  assert.equal(await text(page, '#evaluation'), 'classic evaluation');
});

test('the build without SIMD128 keeps to the hand-written evaluation and says so', { skip }, async () => {
  const page = await openWithoutSimd(s);
  assert.deepEqual(await page.$eval('#evaluation-choice', (el) => [el.value, el.disabled]), ['classic', true]);
  assert.equal(await page.evaluate(() => window.engine.script), 'quillfeint-nosimd.js');
  await page.select('#mode', 'analyse');
  await page.waitForFunction(() => /depth \d/.test(document.getElementById('depth').textContent), { timeout: 20000 });
  assert.equal(await text(page, '#evaluation'), 'classic evaluation');
  await page.close();
});
