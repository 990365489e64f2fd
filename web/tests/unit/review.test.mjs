// The review's marks: by how much a move lowers the mover's chances, from
// the engine's win/draw/loss estimate when there is one, else the curve.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { reviewMoves, summary, whiteChances, markFor } from '../../page/review.js';

test('marks by the chances lost, for either side', () => {
  const cases = [
    // before, after (White's view), mover, mark
    [{ cp: 20 }, { cp: 0 }, 'white', null],
    [{ cp: 0 }, { cp: -100 }, 'white', '?!'],
    [{ cp: 0 }, { cp: -200 }, 'white', '?'],
    [{ cp: 0 }, { cp: -350 }, 'white', '??'],
    [{ cp: 0 }, { cp: 350 }, 'black', '??'],
    [{ cp: 0 }, { cp: 350 }, 'white', null],
    [{ cp: 900 }, { cp: 600 }, 'white', null],   // still winning: little lost
    [{ mate: 3 }, { cp: 0 }, 'white', '??'],
    [{ cp: -50 }, { mate: -2 }, 'white', '??'],
    // The mating move: after it the side to move is mated ("mate 0").
    [{ mate: 1 }, { mate: 0, mated: 'black' }, 'white', null],
    [{ mate: -1 }, { mate: 0, mated: 'white' }, 'black', null],
    // The engine's own estimate, when given, decides.
    [{ cp: 0, wdl: [100, 800, 100] }, { cp: -10, wdl: [0, 600, 400] }, 'white', '?'],
  ];
  for (const [a, b, mover, want] of cases) {
    const [r] = reviewMoves([a, b], [mover, mover == 'white' ? 'black' : 'white']);
    assert.equal(r.mark, want, `${JSON.stringify(a)} -> ${JSON.stringify(b)} by ${mover}`);
  }
  assert.equal(markFor(0.074), null);
  assert.equal(whiteChances({ cp: 0 }), 0.5);
});

test('positions not evaluated give no review; the summary counts per side', () => {
  const evals = [{ cp: 0 }, { cp: -400 }, { cp: -400 }, null, { cp: 0 }, { cp: 150 }];
  const turns = ['white', 'black', 'white', 'black', 'white', 'black'];
  const r = reviewMoves(evals, turns);
  assert.deepEqual(r.map((x) => x && x.mark), ['??', null, null, null, null]);
  const s = summary(r, turns);
  assert.equal(s.white['??'], 1);
  assert.equal(s.white.moves, 2);
  assert.equal(s.white.average, 200);
  assert.equal(s.black.moves, 1);
  assert.equal(s.black.average, 0);
});
