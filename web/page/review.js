// A game's review: how much each move of the main line lowered the mover's
// winning chances, and the mark that earns (?! an inaccuracy, ? a mistake,
// ?? a blunder). The chances of a position are the engine's own
// win/draw/loss estimate (win + draw / 2) when it gave one, otherwise the
// page's fixed curve of the score (uci-info.js whiteShare: a logistic curve,
// 1 / (1 + e^(-cp / 250)), so that +1 pawn is 60 %, +3 pawns 77 %).
import { whiteShare, scoreCp } from './uci-info.js';
import { NAGS } from './game.js';

// Loss of chances (0..1) from which a move gets a mark, the worst first.
export const THRESHOLDS = [[0.25, '??'], [0.15, '?'], [0.075, '?!']];

// White's chances (0..1) in a position the engine evaluated: ev is White's
// view, { cp } or { mate }, with wdl (permille, White's view) when known.
export function whiteChances(ev) {
  if (ev.wdl) return (ev.wdl[0] + ev.wdl[1] / 2) / 1000;
  return whiteShare(scoreCp(ev));
}

// The mark (and its NAG) of a move that lost loss (0..1), or null.
export function markFor(loss) {
  const hit = THRESHOLDS.find(([t]) => loss >= t);
  return hit ? { mark: hit[1], nag: NAGS[hit[1]] } : null;
}

// For each move between positions (evals[i] before, evals[i + 1] after, in
// White's view; null where unknown): { loss, cpLoss, mark } or null, with
// the mover from turns[i] ('white' or 'black').
export function reviewMoves(evals, turns) {
  const out = [];
  for (let i = 0; i + 1 < evals.length; i++) {
    const a = evals[i], b = evals[i + 1];
    if (!a || !b) { out.push(null); continue; }
    const sign = turns[i] == 'white' ? 1 : -1;
    const loss = Math.max(0, sign * (whiteChances(a) - whiteChances(b)));
    const cap = (ev) => Math.max(-1000, Math.min(1000, scoreCp(ev)));
    const cpLoss = Math.max(0, sign * (cap(a) - cap(b)));
    const m = markFor(loss);
    out.push({ loss, cpLoss, mark: m ? m.mark : null });
  }
  return out;
}

// Per side: how many of each mark, and the average loss in centipawns (each
// move's loss capped at ten pawns).
export function summary(reviews, turns) {
  const side = () => ({ '?!': 0, '?': 0, '??': 0, moves: 0, cpLoss: 0 });
  const out = { white: side(), black: side() };
  reviews.forEach((r, i) => {
    if (!r) return;
    const s = out[turns[i]];
    s.moves++;
    s.cpLoss += r.cpLoss;
    if (r.mark) s[r.mark]++;
  });
  for (const s of Object.values(out)) s.average = s.moves ? Math.round(s.cpLoss / s.moves) : 0;
  return out;
}
