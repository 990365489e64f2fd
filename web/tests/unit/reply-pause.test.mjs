// A limited strength's pause before it plays: scaled to the level and to
// what the move may cost, less what the search took, never for full strength.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { replyPause } from '../../page/reply-pause.js';
import { Clock } from '../../page/clock.js';

test('the pause by level and time control', () => {
  const blitz = new Clock(180000, 2000);  // 3+2, nobody has moved
  const low = new Clock(20000, 10000);    // 20 s left, 10 s a move
  const cases = [
    // [strength, movetime, clock, thought, random, ms]
    ['max', 1000, null, 0, 0.5, 0],                     // full strength plays at once
    ['elo 400', 1000, null, 0, 0.5, 500],               // 35 % of 1 s is under the half second
    ['elo 400', 3000, null, 0, 0.5, 1050],              // 35 % of 3 s
    ['elo 2000', 3000, null, 0, 0.5, 2250],             // 75 % at the top level
    ['elo 1200', 3000, null, 0, 0.5, 1650],             // halfway: 55 %
    ['elo 1200', 3000, null, 0, 1, 2063],               // the spread: up to a quarter more
    ['elo 1200', 3000, null, 1000, 0.5, 650],           // what the search took counts
    ['elo 400', 200, null, 0, 0.5, 200],                // a short time a move keeps its length
    ['skill 0', 10000, null, 0, 0.5, 3500],             // skill levels too
    ['elo 400', 0, blitz, 0, 0.5, 2660],                // 3+2: 35 % of 6 s + 1.6 s
    ['elo 2000', 0, low, 0, 1, 1333],                   // never more than a fifteenth of the time left
    ['elo 2000', 60000, null, 0, 1, 8000],              // nor eight seconds
  ];
  for (const [strength, movetime, clock, thought, random, ms] of cases)
    assert.equal(replyPause({ strength, movetime, clock, side: 'black', thought, random }), ms,
                 `${strength} ${movetime} ${clock ? 'clock' : ''} ${thought} ${random}`);
});
