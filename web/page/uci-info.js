// Reading the engine's "info" lines: "info score cp 31 depth 9 nodes 81234
// time 120 pv e2e4 e7e5 ..." (the score may be "mate N"; N < 0 when the side
// to move is mated). Scores are from the side to move's point of view; with
// "multipv k" the line is the k-th best, "wdl w d l" the engine's win, draw
// and loss chances in permille, and "lowerbound"/"upperbound" a score that
// is only a bound.

// The fields of an info line that carries a score, or null for any other line.
export function parseInfo(line) {
  const t = String(line).trim().split(/\s+/);
  if (t[0] != 'info') return null;
  const info = { pv: [] };
  for (let i = 1; i < t.length; i++) {
    const word = t[i];
    if (word == 'score' && (t[i + 1] == 'cp' || t[i + 1] == 'mate') && /^-?\d+$/.test(t[i + 2] || '')) {
      info.score = { [t[i + 1]]: parseInt(t[i + 2], 10) };
      i += 2;
    } else if (word == 'wdl' && [1, 2, 3].every((k) => /^\d+$/.test(t[i + k] || ''))) {
      info.wdl = [1, 2, 3].map((k) => Number(t[i + k]));
      i += 3;
    } else if (word == 'lowerbound' || word == 'upperbound') {
      info.bound = word;
    } else if (word == 'pv') {
      info.pv = t.slice(i + 1);
      break;
    } else if (['depth', 'seldepth', 'nodes', 'time', 'nps', 'multipv'].includes(word) &&
               /^\d+$/.test(t[i + 1] || '')) {
      info[word] = Number(t[i + 1]);
      i++;
    }
  }
  return info.score && info.depth !== undefined ? info : null;
}

// A mate in moves from White's point of view (negative: Black mates), turn
// the side to move. "mate 0" (the side to move is mated) keeps who is mated,
// which a sign cannot say.
export function whiteMate(mate, turn) {
  return mate === 0 ? { mate: 0, mated: turn } : { mate };
}

// A score turned to White's point of view (turn: 'white' or 'black', the
// side to move when it was given).
export function whiteScore(score, turn) {
  const sign = turn == 'white' ? 1 : -1;
  return 'mate' in score ? whiteMate(sign * score.mate, turn) : { cp: sign * score.cp };
}

// What the page keeps of a position's evaluation from an info line (turn:
// the side to move there): White's score, the depth, and the win, draw and
// loss chances from White's side when the line has them.
export function whiteEval(info, turn) {
  const wdl = info.wdl && (turn == 'white' ? info.wdl : [...info.wdl].reverse());
  return { ...whiteScore(info.score, turn), depth: info.depth, ...(wdl ? { wdl } : {}) };
}

// A White-view score as the page writes it: "+0.31", "-1.20", "#3", "#-2".
export function formatScore(score) {
  if ('mate' in score) return `#${score.mate}`;
  const p = score.cp / 100;
  return (p > 0 ? '+' : p < 0 ? '-' : '') + Math.abs(p).toFixed(2);
}

// A White-view score as centipawns for the bar and the graph: mates count as
// a large advantage, so they sit at the edge.
export function scoreCp(score) {
  if ('mate' in score && score.mate === 0) return score.mated == 'white' ? -10000 : 10000;
  if ('mate' in score) return score.mate > 0 ? 10000 : -10000;
  return score.cp;
}

// The share of the bar that is White's, 0..1: a logistic curve, so the
// first pawns of advantage move it most.
export function whiteShare(cp) {
  return 1 / (1 + Math.exp(-cp / 250));
}
