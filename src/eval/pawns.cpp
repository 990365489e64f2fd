// Pawn structure: weaknesses, chains, storms, candidates and passed pawns.
#include "eval/pawns.h"

#include <cstring>

#include "bitboard/magic.h"
#include "eval/eval.h"

namespace {

// Bonus of a pawn near the enemy king, by king distance.
constexpr int Storm[8] = {0, 3, 3, 2, 1, 0, 0, 0};

// Rank of s counted from the side's own back rank.
inline int relative_rank(int us, int s) { return us == WHITE ? s >> 3 : 7 - (s >> 3); }

// There is no bounds check: a pawn on its last rank would step off the board, so callers must stop
// before that.
inline int forward(int us, int s) { return us == WHITE ? s + 8 : s - 8; }

// Scores one pawn of us on s into the slot; everything read depends only on
// pawns and kings.
void score_pawn(const Board *b, PawnEntry *e, int us, int s) {
  const int them = us ^ 1;
  const int r = s >> 3, f = s & 7;
  const bitboard own = b->piece_bb[us][PAWN], enemy = b->piece_bb[them][PAWN];
  const int stop = forward(us, s);
  const int ku = b->king_pos[us], kt = b->king_pos[them];

  const bool isolated = !(own & AdjacentFiles[f]);
  const bool doubled = (own & SquaresInFront[us][s]) != 0;
  const bool open = !doubled && !(enemy & SquaresInFront[us][s]);
  // The pawn's own rank and the one behind it, so a neighbour beside the pawn or diagonally behind
  // it makes it chained.
  const bitboard side_ranks = Rank[r] | Rank[us == WHITE ? r - 1 : r + 1];
  const bool chained = (own & AdjacentFiles[f] & side_ranks) != 0;
  const bool passed = open && !(enemy & PassedPawnMask[us][s]);
  // No neighbour stands behind to support the advance, the pawn has nothing to capture, and an
  // enemy pawn covers the stop square: pawns that us would hit from there also hit it.
  const bool backward = !passed && !chained && !isolated &&
                        !(own & AdjacentFiles[f] & InFront[them][r]) &&
                        !(PAttacks[us][s] & enemy) && (PAttacks[us][stop] & enemy);
  const bool storm = !doubled && (PassedPawnMask[them][kt] & Bit[s]);
  const bool candidate = !passed && chained && !isolated && open &&
                         count_bit(enemy & PawnSpanMask[us][s]) <= 1;

  int16_t &op = e->op[us], &eg = e->eg[us];
  if (doubled) {
    op -= 10;
    eg -= 20;
  }
  if (isolated) {
    op -= open ? 20 : 10;
    eg -= 20;
  }
  if (backward) {
    op -= open ? 16 : 8;
    eg -= 10;
  }
  if (chained) op += 5;
  // The shift doubles the bonus for a passer or candidate: at king distance 2, 3 becomes 6.
  if (storm) op += Storm[KingDistance[kt][s]] << (passed || candidate);
  if (candidate) {
    int rr = relative_rank(us, s);
    int du = KingDistance[s][ku], dt = KingDistance[s][kt];
    // A king farther off than the enemy's costs the difference: rank 4 with distances 3 and 1
    // gives 2, so 4 points. The clamp keeps a negative rank from squaring into a bonus.
    if (du > dt) rr -= du - dt;
    if (rr < 0) rr = 0;
    eg += rr * rr;
  } else if (passed) {
    e->passers |= Bit[s];
    // qq is 0 on the pawn's first two ranks and 20 one step from promotion. With relative rank 4,
    // q is 3 and qq 6, adding 48 and 40.
    int q = relative_rank(us, s) - 1, qq = q * (q - 1);
    op += 8 * qq;
    eg += 4 * (q * q + 1);
    if (qq) {
      eg += qq * (2 * KingDistance[stop][kt] - KingDistance[stop][ku]);
      // With stop on the promotion rank, a further step would index KingDistance off the board.
      if (!(PPromotionRank[us] & Bit[stop])) eg -= qq * KingDistance[forward(us, stop)][ku] / 2;
    }
    if (chained) eg += (PAttacks[them][stop] & own) ? 8 * q : 5 * q;
  }
}

// Bonus of a passed pawn that depends on the pieces: a pawn the bare enemy
// king cannot catch, or the control of the squares ahead.
void score_passer(const Board *b, PhaseScore *score, int s) {
  const int us = (b->all_bb[WHITE] & Bit[s]) ? WHITE : BLACK, them = us ^ 1;
  const int r = s >> 3, f = s & 7;
  const bitboard occ = b->st->occ;

  if (b->all_bb[them] == (b->piece_bb[them][KING] | b->piece_bb[them][PAWN])) {
    int prom = us == WHITE ? f + 56 : f;
    int dp = KingDistance[s][prom];
    // The enemy king gains a step when it is to move. With dp 3 and dk 5 the pawn outruns it and
    // earns 700.
    int dk = KingDistance[b->king_pos[them]][prom] - (b->turn == them ? 1 : 0);
    if (dk > dp) {
      score->eg[us] += 1000 - 100 * dp;
      return;
    }
  }

  int q = relative_rank(us, s) - 1, qq = q * (q - 1);
  if (!qq || (occ & Bit[forward(us, s)])) return;
  const bitboard ahead = InFront[us][r];
  // Reaches the first piece either way along the file, so a rook or queen behind another piece
  // does not count.
  const bitboard fileview = rook_attack(s, occ) & File[f];
  const bitboard their_reach = b->all_bb[them] | b->st->attacks[them][NO_PIECE];
  bitboard defended, attacked;
  if (fileview & (b->piece_bb[them][ROOK] | b->piece_bb[them][QUEEN])) {
    defended = ahead & b->st->attacks[us][NO_PIECE];
    attacked = ahead;
  } else if (fileview & (b->piece_bb[us][ROOK] | b->piece_bb[us][QUEEN])) {
    defended = ahead;
    attacked = ahead & their_reach;
  } else {
    defended = ahead & b->st->attacks[us][NO_PIECE];
    attacked = ahead & their_reach;
  }
  int factor;
  if (!attacked) factor = defended == ahead ? 7 : 6;
  else factor = (attacked & ~defended) ? 3 : 5;
  score->eg[us] += qq * factor;
}

}  // namespace

void eval_pawns(const Board *b, PawnTable *pawns, PhaseScore *score) {
  const uint64_t key = b->st->kpkey;
  PawnEntry *e = pht_slot(pawns, key);
  // The slot index uses only the low key bits, so the full key is compared. A reused slot is
  // cleared first because score_pawn only accumulates.
  if (e->key != key) {
    *e = PawnEntry{};
    for (int us = WHITE; us <= BLACK; us++)
      for (bitboard p = b->piece_bb[us][PAWN]; p;) score_pawn(b, e, us, next_bit(&p));
    e->key = key;
  }
  for (int c = WHITE; c <= BLACK; c++) {
    score->op[c] += e->op[c];
    score->eg[c] += e->eg[c];
  }
  // Runs on cache hits too, since this part depends on pieces and the side to move.
  for (bitboard p = e->passers; p;) score_passer(b, score, next_bit(&p));
}
