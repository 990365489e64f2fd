// PGN in and out as a player uses it: a PGN pasted, a file opened, an
// illegal move refused with its number, the game downloaded with headers,
// variations, marks as NAGs and the evaluations.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openPage, screenshot, text } from './harness.mjs';

const fixtures = join(dirname(fileURLToPath(import.meta.url)), '../fixtures');
let s;
before(async () => {
  s = await openPage();
  await s.page.click('#pgn-box summary');
});
after(async () => { await s?.close(); });

const PASTED = `[Event "Casual"]
[White "Ann"]
[Black "Bob"]
[Result "*"]

1. e4 {the usual} e5 2. Nf3 (2. f4 exf4 3. Nf3) 2... Nc6 $2 3. Bb5 *`;

async function paste(page, pgn) {
  await page.$eval('#pgn-text', (el) => { el.value = ''; });
  await page.type('#pgn-text', pgn, { delay: 0 });
  await page.click('#pgn-load');
}

test('a pasted PGN: its moves, variation and marks in the list, and the analysis starts', async () => {
  const { page } = s;
  await paste(page, PASTED);
  assert.equal(await text(page, '#pgn-error'), '');
  assert.equal(await text(page, '#moves'), '1. e4 e5 2. Nf3 (2. f4 exf4 3. Nf3) 2... Nc6? 3. Bb5');
  assert.equal(await page.$eval('#mode', (el) => el.value), 'analyse');
  // Its headers above the moves, and the game at its last position.
  assert.equal(await text(page, '#game-info .players'), 'Ann – Bob');
  assert.equal(await text(page, '#game-info .meta'), 'Casual');
  assert.equal(await text(page, '#moves .current'), '3. Bb5');
  assert.equal(await page.$eval('#fen', (el) => el.value), 'r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3');
  await screenshot(page, 'pgn-pasted');
});

test('a PGN with an illegal move is refused, naming it and its number; the game stays', async () => {
  const { page } = s;
  const cases = [
    ['1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 5. Qxf7 *', 'PGN: move 5. Qxf7 is not legal in the position before it'],
    ['1. d4 d5 2. c4 Ke6 *', 'PGN: move 2... Ke6 is not legal in the position before it'],
  ];
  for (const [pgn, message] of cases) {
    await paste(page, pgn);
    assert.equal(await text(page, '#pgn-error'), message);
  }
  assert.equal(await text(page, '#moves'), '1. e4 e5 2. Nf3 (2. f4 exf4 3. Nf3) 2... Nc6? 3. Bb5');
});

test('a PGN file opened', async () => {
  const { page } = s;
  const input = await page.$('#pgn-file');
  await input.uploadFile(join(fixtures, 'game30.pgn'));
  await page.waitForFunction(() => document.querySelectorAll('#moves .move').length == 60, { timeout: 5000 });
  assert.match(await text(page, '#moves'), /^1\. Nc3 Nc6 2\. e4 Nf6 .* 30\. Bd5 Bf6$/);
});

test('the game downloaded: headers, variations, NAGs and the evaluations as [%eval]', async () => {
  const { page } = s;
  await paste(page, PASTED);
  // Each position analysed for a moment gets an evaluation.
  for (const key of ['Home', 'ArrowRight', 'ArrowRight']) {
    await page.keyboard.press(key);
    await page.waitForFunction(() => Number(document.getElementById('depth').textContent.replace('depth ', '')) >= 6,
                               { timeout: 20000 });
  }
  const dir = mkdtempSync(join(tmpdir(), 'qf-pgn-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
  await page.click('#pgn-save');
  const deadline = Date.now() + 10000;
  while (!readdirSync(dir).includes('quillfeint-game.pgn') && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
  const file = readFileSync(join(dir, 'quillfeint-game.pgn'), 'utf8');
  assert.equal(file, await page.$eval('#pgn-text', (el) => el.value));
  for (const part of ['[Event "Casual"]', '[White "Ann"]', '[Result "*"]', '( 2. f4 exf4 3. Nf3 )',
                      'Nc6 $2'])
    assert.ok(file.includes(part), `${part} in\n${file}`);
  // e4 and e5 were analysed: an evaluation after each.
  assert.match(file, /1\. e4 \{ the usual \[%eval -?\d+\.\d\d,\d+\] \} e5 \{ \[%eval -?\d+\.\d\d,\d+\] \}/);
});

test('no console error, failed request or page error', () => {
  assert.deepEqual(s.errors, []);
});
