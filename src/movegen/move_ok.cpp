// Legality of a move from elsewhere (the hash table), answered the way the
// generators would answer it, without building the whole list.
#include "movegen/movegen.h"

namespace {

// A king move of two files on a standard board: the right, a safe path for the king, and the
// squares between king and rook empty. The square beside the queen-side rook
// may be attacked.
bool castle_ok(const Board *b, int us, int fsq, bool king_side) {
  const GameInfo *st = b->st;
  if (b->chess960) return false;  // castles onto its own rook instead
  if (fsq != (us == WHITE ? E1 : E8)) return false;  // a right implies this; cheap insurance
  if (king_side) {
    if (!(st->crights & (1 << 2 * us))) return false;
    const bitboard path = Bit[fsq + 1] | Bit[fsq + 2];
    return !(path & (st->attacked | st->occ));
  }
  if (!(st->crights & (2 << 2 * us))) return false;
  const bitboard path = Bit[fsq - 1] | Bit[fsq - 2];
  return !(path & st->attacked) && !((path | Bit[fsq - 3]) & st->occ);
}

bool pawn_ok(const Board *b, move m, int us, int ksq, bool pinned) {
  const int fsq = m.fsq, tsq = m.tsq;
  const GameInfo *st = b->st;
  if (pinned && !(Direction[ksq][fsq] & Bit[tsq])) return false;

  // A move to the last rank must name its piece, and only such a move may.
  const bool promotes = m.promotion >= KNIGHT && m.promotion <= QUEEN;
  const bool last_rank = PPromotionRank[us] & Bit[tsq];
  if (promotes != last_rank) return false;
  if (!promotes && m.promotion != NO_PIECE) return false;

  const int d = tsq - fsq;
  const int push = us == WHITE ? 8 : -8;
  const int file = fsq & 7;
  const bool diagonal = us == WHITE ? (d == 7 && file != 0) || (d == 9 && file != 7)
                                    : (d == -9 && file != 0) || (d == -7 && file != 7);
  const int victim = b->piece_on[tsq];

  if (!m.ep) {
    if (diagonal) return victim != NO_PIECE;
    if (d == push) return victim == NO_PIECE;
    if (d == 2 * push)
      return victim == NO_PIECE && b->piece_on[fsq + push] == NO_PIECE && (PInitialRank[us] & Bit[fsq]);
    return false;
  }
  if (tsq != st->epsq || !diagonal) return false;
  const int cap = tsq - push;
  // Not in check, so only a line through the captured pawn can open.
  if (!Direction[ksq][cap]) return true;
  return !ep_opens_line(b, ksq, fsq, tsq, cap, us ^ 1);
}

}  // namespace

bool move_ok(const Board *b, move m) {
  const int fsq = m.fsq, tsq = m.tsq;
  const int us = b->turn, them = us ^ 1;
  const GameInfo *st = b->st;

  if (!(b->all_bb[us] & Bit[fsq])) return false;
  if (b->piece_on[tsq] == NO_PIECE ? (st->occ & Bit[tsq]) != 0 : !(b->all_bb[them] & Bit[tsq])) {
    // Onto a piece of its own side: only a Chess960 board's castling.
    if (!b->chess960 || st->checkers || b->piece_on[fsq] != KING) return false;
    for (int r = 2 * us; r < 2 * us + 2; r++)
      if (b->castle_move[r] == m) return castle_any_ok(b, r);
    return false;
  }

  if (st->checkers) {
    move list[MAX_MOVES];
    const move *end = gen_evasion(b, list);
    for (const move *p = list; p < end; p++)
      if (*p == m) return true;
    return false;
  }

  const int ksq = b->king_pos[us];
  const bool pinned = st->pinned & Bit[fsq];
  const int piece = b->piece_on[fsq];
  if (piece == PAWN) return pawn_ok(b, m, us, ksq, pinned);

  if (m.promotion != NO_PIECE || m.ep) return false;
  const bitboard occ = st->occ;
  bitboard reach;
  switch (piece) {
    case KNIGHT: reach = NAttacks[fsq]; break;
    case BISHOP: reach = bishop_attack(fsq, occ); break;
    case ROOK: reach = rook_attack(fsq, occ); break;
    case QUEEN: reach = bishop_attack(fsq, occ) | rook_attack(fsq, occ); break;
    default:  // the king
      if (tsq == fsq + 2) return castle_ok(b, us, fsq, true);
      if (tsq == fsq - 2) return castle_ok(b, us, fsq, false);
      return (KAttacks[fsq] & Bit[tsq] & ~st->attacked) != 0;
  }
  if (pinned) reach &= Direction[ksq][fsq];
  return (reach & Bit[tsq]) != 0;
}
