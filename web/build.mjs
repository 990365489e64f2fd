// Bundles the page and the engine's worker glue into the web build's folder
// (build-web/ by default, or the one named), beside quillfeint.js and
// quillfeint.wasm from the CMake build:
//   app.js, app.css, index.html   the page
//   engine.js                      the ES module that starts the engine (window.engine's class)
//   engine-worker.js               the worker that runs quillfeint.js
// Everything is local: the page needs no network once built.
import * as esbuild from 'esbuild';
import { copyFileSync, mkdirSync } from 'node:fs';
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
console.log(`web: the page is in ${out}`);
