// Chess960's start positions by their numbers 0..959 (518 is the usual
// one): the light-squared bishop, the dark-squared bishop, the queen and the
// knights take their squares by the digits of the number, and the rooks and
// the king the three squares left, the king between the rooks.
const KNIGHTS = ['NN---', 'N-N--', 'N--N-', 'N---N', '-NN--', '-N-N-', '-N--N', '--NN-', '--N-N', '---NN'];

// White's first rank for number n, files a to h ("RNBQKBNR" for 518).
export function backRank(n) {
  if (!Number.isInteger(n) || n < 0 || n > 959) throw new RangeError(`chess960: no start position ${n}`);
  const rank = Array(8).fill(null);
  rank[2 * (n % 4) + 1] = 'B';
  n = Math.floor(n / 4);
  rank[2 * (n % 4)] = 'B';
  n = Math.floor(n / 4);
  const free = () => rank.map((p, i) => (p ? -1 : i)).filter((i) => i >= 0);
  rank[free()[n % 6]] = 'Q';
  n = Math.floor(n / 6);
  const empty = free();
  [...KNIGHTS[n]].forEach((c, i) => { if (c == 'N') rank[empty[i]] = 'N'; });
  const [r1, k, r2] = free();
  rank[r1] = 'R';
  rank[k] = 'K';
  rank[r2] = 'R';
  return rank.join('');
}

// The FEN of start position n, castling rights as KQkq (each side's rooks
// are the outermost on its rank).
export function chess960Fen(n) {
  const r = backRank(n);
  return `${r.toLowerCase()}/pppppppp/8/8/8/8/PPPPPPPP/${r} w KQkq - 0 1`;
}
