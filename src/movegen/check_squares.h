// The squares from which each kind of piece of the side to move would give
// check, worked out once for a node, so that whether one of its moves gives
// check is a bit test for most of them.
#pragma once

#include "movegen/movegen.h"

// Layout: direct[kind], the squares from which a piece of that kind of the
// side to move attacks the enemy king, through the occupancy before the
// move (a king gives no direct check). Attacks are symmetric: a piece on
// such a square attacks the king exactly when the king, seen as that kind
// of piece of the other colour, attacks the square.
struct CheckSquares {
  bitboard direct[6];
};

inline CheckSquares check_squares(const Board *b) {
  const int them = b->turn ^ 1, ksq = b->king_pos[them];
  const bitboard occ = b->st->occ;
  const bitboard diagonal = bishop_attack(ksq, occ), straight = rook_attack(ksq, occ);
  return CheckSquares{{PAttacks[them][ksq], NAttacks[ksq], diagonal, straight, diagonal | straight, 0}};
}

// is_check(b, m) on the board cs was worked out for: a bit test for a move
// that promotes nothing, takes nothing en passant, is not a king's and
// uncovers no line; is_check itself for the others.
inline int gives_check(const Board *b, const CheckSquares &cs, move m) {
  const int piece = b->piece_on[m.fsq];
  if (!(b->st->dcheckers & Bit[m.fsq]) && m.promotion == NO_PIECE && !m.ep && piece != KING)
    return (cs.direct[piece] & Bit[m.tsq]) ? 1 : 0;
  return is_check(b, m);
}
