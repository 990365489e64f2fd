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

// The least score the engine gives a win the endgame tables know (a win
// found at the search's last ply); losses are the negation.
export const TB_WIN_CP = 29743;

// A White-view score as the page writes it: "+0.31", "-1.20", "#3", "#-2",
// and "1-0 TB", "0-1 TB" for a win the tables know.
export function formatScore(score) {
  if ('mate' in score) return `#${score.mate}`;
  if (Math.abs(score.cp) >= TB_WIN_CP) return score.cp > 0 ? '1-0 TB' : '0-1 TB';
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

// A line of the engine's "probe": { move, dist }, move null for the
// position itself, dist the signed distance to zeroing for the side to move
// (0 a draw, over 100 in either way a result the fifty-move rule draws, null
// when the tables cannot tell); null for any other line.
export function parseTablebase(line) {
  const m = /^tablebase: (?:([a-h][1-8][a-h][1-8][qrbn]?) )?(?:none|draw|(?:cursed win|win|loss|blessed loss) dtz (-?\d+))$/
    .exec(String(line).trim());
  if (!m) return null;
  const none = / none$/.test(line.trim()) || line.trim() == 'tablebase: none';
  return { move: m[1] || null, dist: none ? null : m[2] === undefined ? 0 : Number(m[2]) };
}

// What the tables say of a line whose first move leads to dist (the mover's
// view, as parseTablebase gives it; turn: the side to move before it): the
// result as a person writes it, White first, and the distance to zeroing,
// e.g. { result: '1-0 TB', dtz: 23 }; a result the fifty-move rule draws is
// a draw. Null when the tables cannot tell.
export function tablebaseResult(dist, turn) {
  if (dist === null || dist === undefined) return null;
  if (dist == 0 || Math.abs(dist) > 100) return { result: '½-½ TB', dtz: dist == 0 ? null : Math.abs(dist) };
  const whiteWins = (dist > 0) == (turn == 'white');
  return { result: whiteWins ? '1-0 TB' : '0-1 TB', dtz: Math.abs(dist) };
}

// A count as a person reads it at a glance: 950, 81.2k, 812k, 16.7M, 167M.
export function formatCount(n) {
  const short = (v, unit) => `${v < 100 ? v.toFixed(1).replace(/\.0$/, '') : Math.round(v)}${unit}`;
  if (n < 1000) return String(n);
  if (n < 999500) return short(n / 1e3, 'k');
  return short(n / 1e6, 'M');
}

// The order the lines are shown in (their indexes into lines): as the
// engine ranks them, except that the mover's mates come first, shortest
// first, then the wins the endgame tables know, fastest first (the smallest
// distance to zeroing within the fifty-move rule, l.tbDist in the mover's
// view); the engine gives every such win one score, so its order among them
// says nothing. Lines: { score (White's view), turn, tbDist }.
export function lineOrder(lines) {
  const rank = (l) => {
    const sign = l.turn == 'white' ? 1 : -1;
    if ('mate' in l.score && sign * l.score.mate > 0) return [0, Math.abs(l.score.mate)];
    if (l.tbDist > 0 && l.tbDist <= 100) return [1, l.tbDist];
    return [2, 0];
  };
  return lines.map((l, i) => ({ i, r: l ? rank(l) : [3, 0] }))
    .sort((a, b) => a.r[0] - b.r[0] || a.r[1] - b.r[1] || a.i - b.i).map((x) => x.i);
}
