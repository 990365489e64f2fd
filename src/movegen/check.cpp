// Whether a move gives check, told before it is played, and the quiet checking
// moves of knights and sliders.
#include "movegen/movegen.h"

namespace {

// Squares a piece of kind p on s attacks; pawns of colour c.
inline bitboard piece_attacks(int p, int c, int s, bitboard occ) {
  switch (p) {
    case PAWN: return PAttacks[c][s];
    case KNIGHT: return NAttacks[s];
    case BISHOP: return bishop_attack(s, occ);
    case ROOK: return rook_attack(s, occ);
    case QUEEN: return bishop_attack(s, occ) | rook_attack(s, occ);
    case KING: return KAttacks[s];
    default: return 0;
  }
}

// is_check for a Chess960 board's castling: the king takes its own rook on
// rsq. The rook checks from its destination, or the two leaving their
// squares uncover a slider's line to the enemy king.
int castle_any_check(const Board *b, int ksq, int rsq) {
  const int us = b->turn, eksq = b->king_pos[us ^ 1];
  const int r = castle_right(us, rsq < ksq), kto = castle_king_to(r), rto = castle_rook_to(r);
  const bitboard occ = (b->st->occ & ~(Bit[ksq] | Bit[rsq])) | Bit[kto] | Bit[rto];
  if (rook_attack(rto, occ) & Bit[eksq]) return 1;
  const bitboard *p = b->piece_bb[us];
  const bitboard rooks = (p[ROOK] & ~Bit[rsq]) | p[QUEEN];
  return (rook_attack(eksq, occ) & rooks) || (bishop_attack(eksq, occ) & (p[BISHOP] | p[QUEEN])) ? 2 : 0;
}

}  // namespace

int is_check(const Board *b, move m) {
  const int fsq = m.fsq, tsq = m.tsq;
  const int us = b->turn;
  const int ksq = b->king_pos[us ^ 1];
  const GameInfo *st = b->st;
  const bitboard occ = st->occ;
  const int piece = b->piece_on[fsq];

  // Leaving the line between our slider and their king uncovers a check; that
  // answer wins over a direct check by the same move. (A king onto its own
  // rook is a castling: it lands elsewhere.)
  if ((st->dcheckers & Bit[fsq]) && !(Direction[ksq][fsq] & Bit[tsq]))
    return piece == KING && (b->all_bb[us] & Bit[tsq]) ? castle_any_check(b, fsq, tsq) : 2;

  // The pre-move occupancy is exact here: if fsq lay between tsq and ksq, the
  // piece already stood on that line and would have been giving check. A
  // king never attacks the other, unless this is a castling onto its rook.
  if (m.promotion == NO_PIECE && (piece_attacks(piece, us, tsq, occ) & Bit[ksq]))
    return piece == KING ? castle_any_check(b, fsq, tsq) : 1;

  if (m.ep) {
    const int cap = us == WHITE ? tsq - 8 : tsq + 8;
    return ep_opens_line(b, ksq, fsq, tsq, cap, us) ? 2 : 0;
  }

  if (piece == KING && (b->all_bb[us] & Bit[tsq])) return castle_any_check(b, fsq, tsq);
  if (piece == KING && (tsq == fsq + 2 || tsq == fsq - 2)) {
    // The rook lands beside the king's old square; with the king gone from
    // there, a rank or file ray from their king reaching that square (or one
    // of our rooks or queens) is a check.
    const int rook_to = tsq == fsq + 2 ? fsq + 1 : fsq - 1;
    const bitboard seen = rook_attack(ksq, occ & ~Bit[fsq]) & RPseudoAttacks[ksq];
    const bitboard hit = b->piece_bb[us][ROOK] | b->piece_bb[us][QUEEN] | Bit[rook_to];
    return (seen & hit) ? 1 : 0;
  }

  if (m.promotion != NO_PIECE) {
    const bitboard occ2 = occ & ~Bit[fsq];
    return (piece_attacks(m.promotion, us, tsq, occ2) & Bit[ksq]) ? 1 : 0;
  }
  return 0;
}

move *gen_quiet_checks(const Board *b, move *list) {
  const int us = b->turn;
  const int ksq = b->king_pos[us ^ 1];
  const int own_ksq = b->king_pos[us];
  const GameInfo *st = b->st;
  const bitboard occ = st->occ;

  for (int p = KNIGHT; p <= QUEEN; p++) {
    // Squares from which a piece of this kind would attack their king.
    const bitboard checking = piece_attacks(p, us, ksq, occ);
    for (bitboard pieces = b->piece_bb[us][p]; pieces;) {
      const int fsq = next_bit(&pieces);
      const bitboard reach = piece_attacks(p, us, fsq, occ);
      bitboard to = st->dcheckers & Bit[fsq] ? reach & (checking | ~Direction[ksq][fsq])
                                             : reach & checking;
      to &= ~occ;
      if (st->pinned & Bit[fsq]) to &= Direction[own_ksq][fsq];
      while (to) *list++ = make_move(fsq, next_bit(&to));
    }
  }
  return list;
}
