// Speed of the WebAssembly build against the native one on the same work,
// in the same run: bench (its sixteen positions) natively, under node and in
// headless Chromium (through the page's Engine, as the page runs it),
// taking turns, each run's nodes and time as the program reports them.
//   node web/bench/nps.mjs [rounds] [native program] [web build folder]
// Prints one line per run and, per build, the best and median speed and
// the ratio of the medians to native.
import { execFileSync } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const rounds = Number(process.argv[2] || 3);
const native = resolve(process.argv[3] || join(here, '../../build/quillfeint'));
const webDir = resolve(process.argv[4] || join(here, '../../build-web'));

// "nodes = N\ttime = S" from bench's last line.
function total(text) {
  const m = /^nodes = (\d+)\ttime = ([\d.]+)$/m.exec(text);
  if (!m) throw new Error(`no bench total in: ${text.slice(-200)}`);
  return { nodes: Number(m[1]), seconds: Number(m[2]) };
}

const server = await serve(webDir, 0);
const browser = await puppeteer.launch({
  executablePath: process.env.QF_CHROMIUM || '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu'],
});
const page = await browser.newPage();
await page.goto(`http://127.0.0.1:${server.address().port}/`);
await page.waitForFunction(() => window.engine && document.getElementById('status').textContent != 'loading the engine…');

const runs = {
  native: () => total(execFileSync(native, ['bench'], { encoding: 'utf8' })),
  node: () => total(execFileSync(process.execPath, [join(webDir, 'quillfeint.js'), 'bench'], { encoding: 'utf8' })),
  chromium: async () => total(await page.evaluate(() => new Promise((ok) => {
    const lines = [];
    const e = new window.engine.constructor({ args: ['bench'] });
    e.onLine((l) => lines.push(l));
    e.onExit(() => { e.terminate(); ok(lines.join('\n')); });
  }))),
};

const results = { native: [], node: [], chromium: [] };
for (let r = 0; r < rounds; r++) {
  for (const [name, run] of Object.entries(runs)) {
    const t = await run();
    const nps = t.nodes / t.seconds;
    results[name].push(nps);
    console.log(`round ${r + 1} ${name.padEnd(8)} ${t.nodes} nodes ${t.seconds.toFixed(3)} s ${Math.round(nps)} nps`);
  }
}
await browser.close();
server.close();

const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
const base = median(results.native);
for (const [name, a] of Object.entries(results))
  console.log(`${name.padEnd(8)} best ${Math.round(Math.max(...a))} nps, median ${Math.round(median(a))} nps, ` +
              `${(median(a) / base).toFixed(2)} x native`);
