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

// Answers the engine's requests for files (src/tablebase/web_files.cpp)
// from source, an object with list(folder), the names of a folder it serves
// (null for any other), and read(path), a promise of a file's bytes (null
// for a path it does not serve). The requests come through a mailbox of
// eight 32-bit words in the engine's memory: lock, state (request number << 2
// | phase: 1 asked, 2 answered, 3 given up), op (1 list, 2 read, 3 copy the
// bytes read to dest), path, path length, result (bytes, -1 not served, -2
// failed), dest.
export class FileServer {
  constructor(memory, mailbox, source) {
    this.memory = memory;
    this.words = new Int32Array(memory.buffer, mailbox, 8);
    this.mailbox = mailbox;
    this.source = source;
    this.pending = null;  // the bytes read, until the engine has them
    this.closed = false;
    this.serve();
  }

  // The mailbox as a view of the memory's current buffer, which changes when
  // the memory grows.
  view() {
    if (this.words.buffer !== this.memory.buffer) this.words = new Int32Array(this.memory.buffer, this.mailbox, 8);
    return this.words;
  }

  async serve() {
    while (!this.closed) {
      const w = this.view();
      const state = Atomics.load(w, 1);
      if ((state & 3) == 1) {
        await this.answer(state);
        continue;
      }
      const wait = Atomics.waitAsync(w, 1, state, 1000);
      if (wait.async) await wait.value;
    }
  }

  async answer(state) {
    let w = this.view();
    const op = w[2];
    let result;
    if (op == 3) {
      new Uint8Array(this.memory.buffer).set(this.pending, w[6]);
      this.pending = null;
      result = 0;
    } else {
      // The path is copied out: text cannot be decoded from shared memory.
      const path = new TextDecoder().decode(new Uint8Array(this.memory.buffer, w[3], w[4]).slice());
      let bytes = null;
      try {
        if (op == 1) {
          const names = this.source?.list(path);
          if (names) bytes = new TextEncoder().encode(names.join('\n'));
        } else {
          bytes = (await this.source?.read(path)) ?? null;
        }
        result = bytes ? bytes.length : -1;
      } catch {
        result = -2;
        bytes = null;
      }
      this.pending = bytes;
      w = this.view();
    }
    w[5] = result;
    // Unless the engine gave up waiting meanwhile.
    Atomics.compareExchange(w, 1, state, (state & ~3) | 2);
    Atomics.notify(w, 1);
  }

  close() { this.closed = true; }
}

export class Engine {
  // args: the program's command line, as for the native one (['bench'] runs
  // bench and ends); workerUrl: the worker glue, by default engine-worker.js
  // beside this file; threads: how many helper workers to start with the
  // engine (by default one per core the browser reports), the most "Threads"
  // can use without waiting for a worker to start.
  // script: the engine's build (engineScript(), the one for this browser);
  // files: what the engine may ask for (FileServer's source), by default
  // nothing.
  constructor({ args = [], workerUrl = new URL('engine-worker.js', import.meta.url), threads = 0,
                script = engineScript(), files = null } = {}) {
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
    this.files = files;
    this.fileServer = null;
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
    this.fileServer?.close();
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
    else if ('files' in msg) this.fileServer = new FileServer(msg.files.memory, msg.files.mailbox, this.files);
    else if ('exit' in msg) {
      this.exited = msg.exit;
      this.fileServer?.close();
      for (const f of this.exitListeners) f(msg.exit);
    }
    else if ('error' in msg) this.emit(`engine(): the engine stopped: ${msg.error}`);
  }

  emit(line) {
    for (const f of this.listeners) f(line);
  }
}
