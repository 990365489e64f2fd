// The game's clocks, driven by a time of the test's own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Clock, formatClock, parseTimeControl } from '../../page/clock.js';

test('the side to move is charged, gets its increment, and flags at zero', () => {
  let t = 0;
  const c = new Clock(60000, 2000, () => t);
  c.start('white');
  t = 5000;
  assert.equal(c.remaining('white'), 55000);
  assert.equal(c.remaining('black'), 60000);
  c.moved('white');
  assert.equal(c.remaining('white'), 57000);
  assert.equal(c.goParams(), 'wtime 57000 btime 60000 winc 2000 binc 2000');
  t = 65000;
  assert.equal(c.remaining('black'), 0);
  assert.equal(c.flagged(), 'black');
  c.stop();
  t = 99000;
  assert.equal(c.remaining('white'), 57000, 'a stopped clock runs for nobody');
});

test('time controls and clock faces', () => {
  assert.deepEqual(parseTimeControl('3+2'), { base: 180000, increment: 2000 });
  assert.equal(parseTimeControl('move'), null);
  assert.deepEqual([299000, 60000, 9500, 0].map(formatClock), ['4:59', '1:00', '0:09.5', '0:00.0']);
});
