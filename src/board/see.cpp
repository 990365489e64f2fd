// The exchange is played out on a private occupancy set: no move is made.
#include "board/see.h"

#include "bitboard/magic.h"

namespace {

// Promoting a pawn during the exchange: it becomes a queen.
constexpr int PromotionGain = see_val[QUEEN] - see_val[PAWN];

// Lowest-valued attacker of colour c in set a: its kind, and its square in *sq.
inline int least_attacker(const Board *b, bitboard a, int c, int *sq) {
  for (int p = PAWN; p <= KING; p++) {
    bitboard s = a & b->piece_bb[c][p];
    if (s) {
      *sq = first_bit(s);
      return p;
    }
  }
  return NO_PIECE;  // not reached: callers check that c has an attacker
}

}  // namespace

int see_gains(const Board *b, int fsq, int tsq, int *gain) {
  const GameInfo *st = b->st;
  int us = (b->all_bb[WHITE] & Bit[fsq]) ? WHITE : BLACK;
  int side = us ^ 1;
  int mover = b->piece_on[fsq];
  bitboard occ = st->occ;

  int captured;
  const bool ep = tsq == st->epsq && mover == PAWN;
  if (ep) {
    // The pawn taken en passant stands behind the target square; emptying
    // its square lets a slider behind it join in.
    occ &= ~Bit[us == WHITE ? tsq - 8 : tsq + 8];
    captured = see_val[PAWN];
  } else {
    captured = see_val[b->piece_on[tsq]];
  }
  bool promo = (Bit[tsq] & PPromotionRank[us]) != 0;
  occ &= ~Bit[fsq];

  gain[0] = captured;
  int on_target = mover;
  if (mover == PAWN && promo) {
    gain[0] += PromotionGain;
    on_target = QUEEN;
  }

  // The usual case, told from the record's attack sets: nothing of side's
  // reaches the target, and none of its sliders stands on the one line the
  // move opens, from tsq through fsq (en passant opens another).
  if (!ep && !(st->attacks[side][NO_PIECE] & Bit[tsq])) {
    const bitboard *p = b->piece_bb[side];
    const bitboard sliders = (RPseudoAttacks[tsq] & (p[ROOK] | p[QUEEN])) |
                             (BPseudoAttacks[tsq] & (p[BISHOP] | p[QUEEN]));
    if (!(Direction[tsq][fsq] & sliders)) return 1;
  }

  bitboard rq = b->piece_bb[WHITE][ROOK] | b->piece_bb[BLACK][ROOK] | b->piece_bb[WHITE][QUEEN] |
                b->piece_bb[BLACK][QUEEN];
  bitboard bq = b->piece_bb[WHITE][BISHOP] | b->piece_bb[BLACK][BISHOP] | b->piece_bb[WHITE][QUEEN] |
                b->piece_bb[BLACK][QUEEN];
  bitboard attackers = (KAttacks[tsq] & (b->piece_bb[WHITE][KING] | b->piece_bb[BLACK][KING])) |
                       (NAttacks[tsq] & (b->piece_bb[WHITE][KNIGHT] | b->piece_bb[BLACK][KNIGHT])) |
                       (PAttacks[WHITE][tsq] & b->piece_bb[BLACK][PAWN]) |
                       (PAttacks[BLACK][tsq] & b->piece_bb[WHITE][PAWN]) | (rook_attack(tsq, occ) & rq) |
                       (bishop_attack(tsq, occ) & bq);

  if (!(attackers & b->all_bb[side])) return 1;

  int n;
  for (int i = 1;; i++) {
    int sq = 0;
    int kind = least_attacker(b, attackers, side, &sq);
    occ &= ~Bit[sq];
    // Pieces that stood behind the one just used now see the target square;
    // only the line from tsq through its square can have opened.
    if (RPseudoAttacks[tsq] & Bit[sq])
      attackers |= rook_attack(tsq, occ) & rq;
    else if (BPseudoAttacks[tsq] & Bit[sq])
      attackers |= bishop_attack(tsq, occ) & bq;
    attackers &= occ;

    gain[i] = see_val[on_target] - gain[i - 1];
    on_target = kind;
    if (kind == PAWN && promo) {
      gain[i] += PromotionGain;
      on_target = QUEEN;
    }
    side ^= 1;
    bool answer = (attackers & b->all_bb[side]) != 0;
    if (kind == KING && answer) {
      gain[i + 1] = see_val[KING];  // the king would be taken in return
      n = i + 2;
      break;
    }
    if (!answer) {
      n = i + 1;
      break;
    }
  }

  return n;
}

int full_see(const Board *b, int fsq, int tsq) {
  int gain[SEE_MAX_GAINS];
  int n = see_gains(b, fsq, tsq, gain);
  // Either side may stop before a capture that would lose.
  for (int j = n - 1; j > 0; j--)
    if (-gain[j] < gain[j - 1]) gain[j - 1] = -gain[j];
  return gain[0];
}
