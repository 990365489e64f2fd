// Bundles the page and the engine's worker glue into the web build's folder
// (build-web/ by default, or the one named), beside quillfeint.js and
// quillfeint.wasm (and quillfeint-nosimd.js, .wasm) from the CMake builds:
//   app.js, app.css, index.html   the page
//   engine.js                      the ES module that starts the engine (window.engine's class)
//   engine-worker.js               the worker that runs quillfeint.js
//   sw.js                          the service worker that keeps all of it for offline use
//   manifest.webmanifest, icon-*.png   what installing the page needs
//   syzygy/                        the 3- and 4-piece tables, when the project has them
//                                  (../shared/syzygy, or the folder QF_SYZYGY names),
//                                  with index.json, their names and sizes
// Everything is local: the page needs no network once built.
import * as esbuild from 'esbuild';
import { copyFileSync, existsSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync,
         writeFileSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { iconPng } from './icon.mjs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const out = resolve(process.argv[2] || join(here, '..', 'build-web'));
mkdirSync(out, { recursive: true });

const common = { bundle: true, minify: true, format: 'esm', target: 'es2020', logLevel: 'warning' };
await esbuild.build({ ...common, entryPoints: [join(here, 'page/main.js')], outfile: join(out, 'app.js') });
await esbuild.build({ ...common, entryPoints: [join(here, 'page/style.css')], outfile: join(out, 'app.css') });
await esbuild.build({ ...common, entryPoints: [join(here, 'engine/engine.mjs')], outfile: join(out, 'engine.js') });
copyFileSync(join(here, 'page/index.html'), join(out, 'index.html'));
copyFileSync(join(here, 'engine/engine-worker.js'), join(out, 'engine-worker.js'));

const icons = [192, 512].map((size) => {
  writeFileSync(join(out, `icon-${size}.png`), iconPng(size));
  return { src: `icon-${size}.png`, sizes: `${size}x${size}`, type: 'image/png', purpose: 'any' };
});
writeFileSync(join(out, 'manifest.webmanifest'), JSON.stringify({
  name: 'Quillfeint', short_name: 'Quillfeint', description: 'Analysis board and chess engine, offline',
  start_url: './', scope: './', display: 'standalone', background_color: '#f3f1ec', theme_color: '#2b2a28', icons,
}, null, 2) + '\n');

// The tables: copied when there are any, never needed.
const tablesFrom = resolve(process.env.QF_SYZYGY || join(here, '..', '..', 'shared', 'syzygy'));
const tablesTo = join(out, 'syzygy');
rmSync(tablesTo, { recursive: true, force: true });
const tableNames = existsSync(tablesFrom) ? readdirSync(tablesFrom).filter((n) => /^K[KQRBNPv]+\.rtb[wz]$/.test(n)).sort() : [];
// The list is written even when empty: the page asks for it, and a missing
// one would be a failed request in every browser's console.
mkdirSync(tablesTo);
const list = tableNames.map((name) => {
  copyFileSync(join(tablesFrom, name), join(tablesTo, name));
  return { name, size: statSync(join(tablesTo, name)).size };
});
writeFileSync(join(tablesTo, 'index.json'), JSON.stringify(list) + '\n');

// The service worker, with the files it keeps and a version that changes
// with any of them.
const files = ['index.html', 'app.js', 'app.css', 'engine.js', 'engine-worker.js', 'ring.js',
               'manifest.webmanifest', ...icons.map((i) => i.src), 'syzygy/index.json'];
const engines = Object.fromEntries([['simd', 'quillfeint'], ['nosimd', 'quillfeint-nosimd']].map(([k, base]) =>
  [k, [`${base}.js`, `${base}.wasm`, `${base}.worker.js`].filter((f) => existsSync(join(out, f)))]));
const hash = createHash('sha256');
for (const f of [...files, ...engines.simd, ...engines.nosimd]) hash.update(f).update(readFileSync(join(out, f)));
const version = hash.digest('hex').slice(0, 16);
writeFileSync(join(out, 'sw.js'), readFileSync(join(here, 'page/sw.js'), 'utf8')
  .replace("'QF_VERSION'", JSON.stringify(version)).replace('QF_FILES', JSON.stringify(files))
  .replace('QF_ENGINES', JSON.stringify(engines)));
console.log(`web: the page is in ${out} (version ${version}${tableNames.length ? `, ${tableNames.length} table files` : ', no tables'})`);
