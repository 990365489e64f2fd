// How long a limited strength waits before it plays the move it found: a
// person at that level thinks a while, and longer when the clock allows,
// where the engine at a low level would answer at once. Full strength
// plays as soon as its search ends.

// Milliseconds to wait still, for a move of side found after thought ms:
// strength as the page's control has it ('max', 'elo 1200', 'skill 4'),
// movetime the time a move (ms) when clock is null, clock the game's clocks
// (Clock: remaining(side), increment), random a number in [0, 1) for the
// spread. The think time is a share of what the move may cost, 35 % at the
// lowest level up to 75 % at the top one, between half a second (or the
// time a move, if less) and eight seconds, never more than a fifteenth of
// the time left.
export function replyPause({ strength, movetime, clock, side, thought = 0, random = 0.5 }) {
  const [kind, value] = String(strength || 'max').split(' ');
  if (kind != 'elo' && kind != 'skill') return 0;
  const level = kind == 'elo' ? (Number(value) - 400) / 1600 : Number(value) / 20;
  const share = 0.35 + 0.4 * Math.min(1, Math.max(0, level || 0));
  const left = clock ? clock.remaining(side) : Infinity;
  const budget = clock ? left / 30 + 0.8 * clock.increment : Number(movetime) || 1000;
  let want = budget * share * (0.75 + 0.5 * random);
  want = Math.max(want, Math.min(500, budget));
  want = Math.min(want, 8000, left / 15);
  return Math.max(0, Math.round(want - thought));
}
