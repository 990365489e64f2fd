// The built page in Debian's Chromium, headless, for the browser tests: a
// server with the isolation headers, one browser and page per test file,
// every console error, failed request and page error collected, and the
// helpers a test drives the page with as a person would (squares clicked and
// dragged, keys, controls) or as a console user would (window.engine).
//   QF_WEB_DIR       the web build (default build-web/)
//   QF_CHROMIUM      the browser (default /usr/bin/chromium)
//   QF_SCREENSHOTS   where the screenshots go (default <web build>/screenshots/)
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openServed } from '../../chromium.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const webDir = resolve(process.env.QF_WEB_DIR || join(here, '../../../build-web'));
// How many table files the build in dir serves (its syzygy/index.json; 0
// for a build without them, or without a list).
export function servedTables(dir) {
  try {
    const list = JSON.parse(readFileSync(join(dir, 'syzygy', 'index.json'), 'utf8'));
    return Array.isArray(list) ? list.length : 0;
  } catch {
    return 0;
  }
}
const shots = resolve(process.env.QF_SCREENSHOTS || join(webDir, 'screenshots'));

// Starts the server and the browser and opens the page with a fresh
// storage; resolves to { page, browser, server, url, errors, close() }.
// Waits until the engine is ready (the player to move) unless wait is false.
export async function openPage({ wait = true, viewport = { width: 1200, height: 800 } } = {}) {
  const errors = [];
  const served = await openServed(webDir, { viewport, watch: (page) => watch(page, errors) });
  if (wait) await waitReady(served.page);
  return { ...served, errors };
}

// Collects what a person would see as a fault into errors.
export function watch(page, errors) {
  page.on('console', (m) => { if (m.type() == 'error') errors.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => errors.push(`page: ${e.message}`));
  page.on('requestfailed', (r) => errors.push(`request: ${r.url()} ${r.failure()?.errorText}`));
}

// Until the engine has answered and the page waits for the player or analyses;
// a page that never gets there fails with what its status says.
export async function waitReady(page, timeout = 30000) {
  try {
    await page.waitForFunction(() => /^(your move|analysing)/.test(document.getElementById('status').textContent),
                               { timeout });
  } catch (e) {
    const status = await page.evaluate(() => document.getElementById('status')?.textContent).catch(() => null);
    throw new Error(`${e.message}; the page's status: ${JSON.stringify(status)}`);
  }
}

// Opens the page in a new tab of s's browser whose WebAssembly refuses every
// SIMD128 instruction (prefix 0xfd), as an older browser's does, and waits
// until its engine is ready; seen, when given, gets every path it requests.
export async function openWithoutSimd(s, seen) {
  const page = await s.browser.newPage();
  if (seen) page.on('request', (r) => seen.push(new URL(r.url()).pathname));
  await page.evaluateOnNewDocument(() => {
    const validate = WebAssembly.validate;
    WebAssembly.validate = (bytes) => !new Uint8Array(bytes.buffer || bytes).includes(0xfd) && validate(bytes);
  });
  await page.goto(s.url, { waitUntil: 'load' });
  await waitReady(page);
  return page;
}

// Keeps a screenshot of what the page shows (fullPage: all of it, scrolled or not).
export async function screenshot(page, name, { fullPage = false } = {}) {
  mkdirSync(shots, { recursive: true });
  const path = join(shots, `${name}.png`);
  await page.screenshot({ path, fullPage });
  console.log(`web: screenshot: ${path}`);
  return path;
}

// Sends lines through window.engine (or the engine named by expression) and
// waits for a line matching pattern; resolves to the lines seen and the
// milliseconds from the last send.
export function exchange(page, lines, pattern, timeout = 10000) {
  return page.evaluate((lines, source, timeout) => new Promise((ok, fail) => {
    const seen = [], re = new RegExp(source);
    let t0 = 0;
    const off = window.engine.onLine((line) => {
      seen.push(line);
      if (re.test(line)) { off(); ok({ seen, ms: performance.now() - t0 }); }
    });
    for (const l of lines) window.engine.send(l);
    t0 = performance.now();
    setTimeout(() => { off(); fail(new Error(`no /${source}/ in ${timeout} ms after ${lines}: ${seen.slice(-5)}`)); }, timeout);
  }), lines, pattern.source, timeout);
}

export const text = (page, selector) => page.$eval(selector, (el) => el.textContent);
export const fen = (page) => page.$eval('#fen', (el) => el.value);

// The middle of a square of the board on the screen.
export async function at(page, square) {
  const box = await (await page.$('#board')).boundingBox();
  const s = box.width / 8;
  const flipped = await page.$eval('#board', (el) => el.classList.contains('orientation-black'));
  const file = square.charCodeAt(0) - 97, rank = Number(square[1]) - 1;
  return [box.x + ((flipped ? 7 - file : file) + 0.5) * s, box.y + ((flipped ? rank : 7 - rank) + 0.5) * s];
}

// Clicks a square (a person's click-click move is two of these), holding
// the button a moment as a hand does.
export async function click(page, square) {
  await page.mouse.click(...(await at(page, square)), { delay: 20 });
}

// Drags the piece on from to the square to.
export async function drag(page, from, to) {
  await page.mouse.move(...(await at(page, from)));
  await page.mouse.down();
  await page.mouse.move(...(await at(page, to)), { steps: 8 });
  await page.mouse.up();
}

// A move given in UCI notation, made by two clicks.
export async function move(page, uci) {
  await click(page, uci.slice(0, 2));
  await click(page, uci.slice(2, 4));
}
