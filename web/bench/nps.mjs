// Speed of the WebAssembly build against the native one on the same work,
// in the same run: bench (its sixteen positions) natively, under node and in
// headless Chromium (through the page's Engine, as the page runs it),
// taking turns, each run's nodes and time as the program reports them,
// at each thread count named (bench threads=N; 1 by default).
//   node web/bench/nps.mjs [rounds] [native program] [web build folder] [threads, e.g. 1,2,4,8] [nnue]
// With nnue, bench searches with the learned evaluation (bench nnue), the
// page's SIMD128 build in Chromium.
// Prints one line per run and, per build and thread count, the best and
// median speed and the ratio of the medians to native.
import { execFileSync } from 'node:child_process';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openServed } from '../chromium.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const rounds = Number(process.argv[2] || 3);
const native = resolve(process.argv[3] || join(here, '../../build/quillfeint'));
const webDir = resolve(process.argv[4] || join(here, '../../build-web'));
const counts = String(process.argv[5] || '1').split(',').map(Number);
const extra = process.argv[6] == 'nnue' ? ['nnue'] : [];

// "nodes = N\ttime = S" from bench's last line.
function total(text) {
  const m = /^nodes = (\d+)\ttime = ([\d.]+)$/m.exec(text);
  if (!m) throw new Error(`no bench total in: ${text.slice(-200)}`);
  return { nodes: Number(m[1]), seconds: Number(m[2]) };
}

const { page, close } = await openServed(webDir);
await page.waitForFunction(() => window.engine && document.getElementById('status').textContent != 'loading the engine…');

const runs = {
  native: (t) => total(execFileSync(native, ['bench', `threads=${t}`, ...extra], { encoding: 'utf8' })),
  node: (t) => total(execFileSync(process.execPath, [join(webDir, 'quillfeint.js'), 'bench', `threads=${t}`, ...extra],
                                  { encoding: 'utf8' })),
  chromium: async (t) => total(await page.evaluate((t, extra) => new Promise((ok) => {
    const lines = [];
    const e = new window.engine.constructor({ args: ['bench', `threads=${t}`, ...extra], threads: t });
    e.onLine((l) => lines.push(l));
    e.onExit(() => { e.terminate(); ok(lines.join('\n')); });
  }), t, extra)),
};

const results = {};
for (let r = 0; r < rounds; r++) {
  for (const t of counts) {
    for (const [name, run] of Object.entries(runs)) {
      const got = await run(t);
      const nps = got.nodes / got.seconds;
      (results[`${name} ${t}`] ??= []).push(nps);
      console.log(`round ${r + 1} ${name.padEnd(8)} threads ${t} ${got.nodes} nodes ${got.seconds.toFixed(3)} s ` +
                  `${Math.round(nps)} nps`);
    }
  }
}
await close();

const median = (a) => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)];
for (const [key, a] of Object.entries(results)) {
  const base = median(results[`native ${key.split(' ')[1]}`]);
  console.log(`${key.padEnd(11)} best ${Math.round(Math.max(...a))} nps, median ${Math.round(median(a))} nps, ` +
              `${(median(a) / base).toFixed(2)} x native`);
}
