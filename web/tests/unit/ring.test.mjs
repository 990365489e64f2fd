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
