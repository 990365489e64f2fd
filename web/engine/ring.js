// The input ring: protocol text from the page (or from node's standard
// input) to the engine, in a SharedArrayBuffer, so the engine can look for a
// waiting line in the middle of a search without leaving WebAssembly.
//
// Layout: a header of four 32-bit words, then the bytes.
//   word 0  bytes written so far (modulo 2^32)
//   word 1  bytes read so far (modulo 2^32)
//   word 2  1 once the writer has closed the ring (end of input)
//   word 3  bumped after every write and on closing: the reader waits on it
//   bytes   the ring itself, from byte 16 to the end of the buffer
// One writer and one reader; each moves only its own position.
//
// A plain script with no imports, because it is used three ways: bundled
// into the page's engine.js, loaded with importScripts by the engine's
// worker, and required under node by the engine's start-up (pre.js).

const RING_HEADER = 16;

// A ring of bytes (65536 by default). The positions count modulo 2^32, so
// a position's place in the ring, position % bytes, runs on without a jump
// where the count wraps only when bytes divides 2^32: a power of two.
function ringCreate(bytes = 65536) {
  if (!Number.isInteger(bytes) || bytes < 1 || bytes > 2 ** 30 || (bytes & (bytes - 1)) != 0)
    throw new RangeError(`ringCreate(): the capacity must be a power of two "${bytes}"`);
  return new SharedArrayBuffer(RING_HEADER + bytes);
}

// Copies as much of data (a Uint8Array) as fits; returns how many bytes went.
function ringWrite(sab, data) {
  const h = new Int32Array(sab, 0, 4);
  const ring = new Uint8Array(sab, RING_HEADER);
  const cap = ring.length;
  const w = Atomics.load(h, 0) >>> 0;
  const r = Atomics.load(h, 1) >>> 0;
  const n = Math.min(data.length, cap - ((w - r) >>> 0));
  for (let i = 0; i < n; i++) ring[(w + i) % cap] = data[i];
  if (n > 0) {
    Atomics.store(h, 0, (w + n) | 0);
    Atomics.add(h, 3, 1);
    Atomics.notify(h, 3);
  }
  return n;
}

function ringClose(sab) {
  const h = new Int32Array(sab, 0, 4);
  Atomics.store(h, 2, 1);
  Atomics.add(h, 3, 1);
  Atomics.notify(h, 3);
}

// Moves every waiting byte into out (a function taking a Uint8Array). With
// wait set, first sleeps until there is a byte or the ring is closed.
// Returns false once the ring is closed and empty.
function ringRead(sab, wait, out) {
  const h = new Int32Array(sab, 0, 4);
  const ring = new Uint8Array(sab, RING_HEADER);
  const cap = ring.length;
  for (;;) {
    const seq = Atomics.load(h, 3);
    const w = Atomics.load(h, 0) >>> 0;
    const r = Atomics.load(h, 1) >>> 0;
    const n = (w - r) >>> 0;
    if (n > 0) {
      const bytes = new Uint8Array(n);
      for (let i = 0; i < n; i++) bytes[i] = ring[(r + i) % cap];
      Atomics.store(h, 1, (r + n) | 0);
      Atomics.notify(h, 1);  // a writer waiting for room
      out(bytes);
      return true;
    }
    if (Atomics.load(h, 2)) return false;
    if (!wait) return true;
    Atomics.wait(h, 3, seq);
  }
}

if (typeof module == 'object' && module.exports) module.exports = { ringCreate, ringWrite, ringClose, ringRead };
