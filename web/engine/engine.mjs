// The engine for a web page: starts build-web/quillfeint.js in a Web Worker
// and exchanges UCI lines with it, the same commands and the same output as
// the native program.
//
//   import { Engine } from './engine.js';
//   const engine = new Engine();
//   engine.onLine(line => console.log(line));
//   engine.send('uci');
//
// Lines go to the engine through the input ring (ring.js) in a
// SharedArrayBuffer, which the engine's poll reads during a search: so
// "stop" and "isready" are answered while it thinks. SharedArrayBuffer needs
// a cross-origin isolated page (served with Cross-Origin-Opener-Policy
// same-origin and Cross-Origin-Embedder-Policy require-corp: `make serve`).
import { ringCreate, ringWrite, ringClose } from './ring.js';

// The smallest module with a SIMD128 instruction (a v128 made by
// i8x16.splat): a browser whose WebAssembly has no SIMD128 refuses it.
const SIMD_PROBE = new Uint8Array([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,   // "\0asm", version 1
  0x01, 0x05, 0x01, 0x60, 0x00, 0x01, 0x7b,         // types: () -> v128
  0x03, 0x02, 0x01, 0x00,                           // one function of that type
  0x0a, 0x08, 0x01, 0x06, 0x00, 0x41, 0x00, 0xfd, 0x0f, 0x0b,  // i32.const 0, i8x16.splat
]);

// Whether this browser's WebAssembly has SIMD128.
export function hasSimd() {
  try {
    return WebAssembly.validate(SIMD_PROBE);
  } catch {
    return false;
  }
}

// The engine's build for this browser: with SIMD128, or the one without.
export const engineScript = () => (hasSimd() ? 'quillfeint.js' : 'quillfeint-nosimd.js');

export class Engine {
  // args: the program's command line, as for the native one (['bench'] runs
  // bench and ends); workerUrl: the worker glue, by default engine-worker.js
  // beside this file; threads: how many helper workers to start with the
  // engine (by default one per core the browser reports), the most "Threads"
  // can use without waiting for a worker to start.
  // script: the engine's build (engineScript(), the one for this browser).
  constructor({ args = [], workerUrl = new URL('engine-worker.js', import.meta.url), threads = 0,
                script = engineScript() } = {}) {
    if (typeof SharedArrayBuffer != 'function' || globalThis.crossOriginIsolated === false)
      throw new Error('Engine(): the page is not cross-origin isolated, so it has no ' +
                      'SharedArrayBuffer for the engine\'s input (serve it with `make serve`)');
    this.listeners = [];
    this.exitListeners = [];
    this.pending = [];  // encoded text the ring had no room for yet
    this.timer = 0;
    this.exited = null;  // the exit status once the engine has ended
    this.ring = ringCreate();
    this.encoder = new TextEncoder();
    this.worker = new Worker(workerUrl);
    this.worker.onmessage = (e) => this.received(e.data);
    this.worker.onerror = (e) => this.emit(`engine(): the worker failed: ${e.message || 'unknown error'}`);
    this.script = script;
    this.worker.postMessage({ ring: this.ring, args: args.map(String), threads: Math.max(0, Math.floor(threads)) || 0,
                              script });
  }

  // Sends one protocol line; a line break inside it would split it, so only
  // the text before the first one is sent.
  send(line) {
    if (this.exited !== null) return;
    const text = String(line).split(/\r?\n/, 1)[0];
    this.pending.push(this.encoder.encode(text + '\n'));
    this.pump();
  }

  // Calls callback(line) for every line the engine writes from now on.
  // Returns a function that stops that.
  onLine(callback) {
    this.listeners.push(callback);
    return () => { this.listeners = this.listeners.filter((f) => f !== callback); };
  }

  // Calls callback(status) when the program ends ("quit", or the end of a
  // command-line mode).
  onExit(callback) {
    this.exitListeners.push(callback);
  }

  // Ends the engine at once, searching or not.
  terminate() {
    clearTimeout(this.timer);
    ringClose(this.ring);
    this.worker.terminate();
    if (this.exited === null) this.exited = -1;
  }

  // Writes what fits; the page cannot wait for room, so the rest is retried
  // shortly (only a very long burst of input fills 64 KiB).
  pump() {
    while (this.pending.length) {
      const head = this.pending[0];
      const n = ringWrite(this.ring, head);
      if (n < head.length) {
        this.pending[0] = head.subarray(n);
        if (!this.timer) this.timer = setTimeout(() => { this.timer = 0; this.pump(); }, 5);
        return;
      }
      this.pending.shift();
    }
  }

  received(msg) {
    if ('line' in msg) this.emit(msg.line);
    else if ('exit' in msg) {
      this.exited = msg.exit;
      for (const f of this.exitListeners) f(msg.exit);
    }
    else if ('error' in msg) this.emit(`engine(): the engine stopped: ${msg.error}`);
  }

  emit(line) {
    for (const f of this.listeners) f(line);
  }
}
