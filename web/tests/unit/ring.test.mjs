// The input ring between the page (or node's reader thread) and the engine.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';

const { ringCreate, ringWrite, ringClose, ringRead } = createRequire(import.meta.url)('../../engine/ring.js');
const bytes = (s) => new TextEncoder().encode(s);
const text = (b) => new TextDecoder().decode(b);

function readAll(sab) {
  let got = '';
  const open = ringRead(sab, false, (b) => { got += text(b); });
  return { got, open };
}

test('text comes out in order across many turns of the ring, a full ring takes part of a write', () => {
  const sab = ringCreate(16);
  let sent = '', got = '';
  for (let i = 0; i < 50; i++) {
    const line = `go depth ${i}\n`;  // 11-12 bytes: most writes wrap round the 16
    let data = bytes(line);
    while (data.length) {
      const n = ringWrite(sab, data);
      assert.ok(n <= data.length);
      data = data.subarray(n);
      if (data.length) {
        assert.equal(ringWrite(sab, data), 0, 'a full ring takes nothing more');
        got += readAll(sab).got;
      }
    }
    sent += line;
  }
  got += readAll(sab).got;
  assert.equal(got, sent);
});

test('an empty ring: nothing without waiting, and the end of input only once closed and drained', () => {
  const sab = ringCreate(64);
  assert.deepEqual(readAll(sab), { got: '', open: true });
  ringWrite(sab, bytes('quit'));
  ringClose(sab);
  assert.deepEqual(readAll(sab), { got: 'quit', open: true }, 'bytes before the close still come');
  assert.deepEqual(readAll(sab), { got: '', open: false });
  // Waiting on a closed ring returns at once.
  assert.equal(ringRead(sab, true, () => assert.fail('no bytes')), false);
});

test('a capacity must be a power of two, so that places in the ring run on where the positions wrap', () => {
  for (const bytes of [1, 16, 64, 65536]) assert.equal(ringCreate(bytes).byteLength, 16 + bytes, String(bytes));
  assert.equal(ringCreate().byteLength, 16 + 65536, 'the default');
  for (const bytes of [0, 3, 12, 100, 65535, -16, 1.5, NaN, '64'])
    assert.throws(() => ringCreate(bytes), /power of two/, String(bytes));
});

test('text comes out whole where the positions wrap round 2^32', () => {
  const sab = ringCreate(16);
  const h = new Int32Array(sab, 0, 4);
  // Both positions just short of 2^32, as after four gigabytes of input;
  // the second line is written after the writer's position wrapped and read
  // in one piece with the first, from before the reader's wraps.
  h[0] = h[1] = -5;
  assert.equal(ringWrite(sab, bytes('isready\n')), 8);
  assert.equal(ringWrite(sab, bytes('stop\n')), 5);
  assert.deepEqual(readAll(sab), { got: 'isready\nstop\n', open: true });
  assert.deepEqual(readAll(sab), { got: '', open: true });
});
