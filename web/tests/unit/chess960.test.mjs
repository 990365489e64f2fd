// Chess960's numbered start positions.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { backRank, chess960Fen } from '../../page/chess960.js';
import { Game } from '../../page/game.js';

test('known numbers give their positions, every number a legal one', () => {
  assert.equal(backRank(518), 'RNBQKBNR');
  assert.equal(backRank(0), 'BBQNNRKR');
  assert.equal(backRank(959), 'RKRNNQBB');
  for (let n = 0; n < 960; n++) {
    const r = backRank(n);
    const b = [...r].map((p, i) => (p == 'B' ? i % 2 : -1)).filter((x) => x >= 0);
    assert.deepEqual(b.sort(), [0, 1], `${n} ${r}: bishops on both colours`);
    assert.ok(r.indexOf('R') < r.indexOf('K') && r.lastIndexOf('R') > r.indexOf('K'), `${n} ${r}: king between rooks`);
    assert.ok(new Game(chess960Fen(n), { chess960: true }));
  }
  assert.throws(() => backRank(960), RangeError);
});

test('castling in Chess960 reaches the engine as the king taking its rook', () => {
  const g = new Game('rk5r/pppppppp/8/8/8/8/PPPPPPPP/RK5R w KQkq - 0 1', { chess960: true });
  assert.equal(g.play('b1h1'), 'O-O');
  assert.equal(g.play('b8a8'), 'O-O-O');
  assert.deepEqual(g.moves, ['b1h1', 'b8a8']);
  assert.equal(g.fen(), '2kr3r/pppppppp/8/8/8/8/PPPPPPPP/R4RK1 w - - 2 2');
});
