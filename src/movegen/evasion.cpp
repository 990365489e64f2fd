// Legal moves of a side in check: king steps, then, against a single checker,
// captures of it and interpositions.
#include "movegen/generators.h"
#include "movegen/movegen.h"

move *gen_evasion(const Board *b, move *list) {
  const int us = b->turn;
  const int ksq = b->king_pos[us];
  const GameInfo *st = b->st;
  const bitboard checkers = st->checkers;

  // The king blocks the checking ray itself, so `attacked` misses the squares
  // behind it on that line: take the slider's whole line out. The checker's own
  // square is not on its ray, so an undefended checker can still be taken.
  bitboard king_to = KAttacks[ksq] & ~b->all_bb[us] & ~st->attacked;
  for (bitboard c = checkers; c;) {
    const int sq = next_bit(&c);
    const int kind = b->piece_on[sq];
    if (kind >= BISHOP && kind <= QUEEN) king_to &= ~Direction[sq][ksq];
  }
  while (king_to) *list++ = make_move(ksq, next_bit(&king_to));

  if (checkers & (checkers - 1)) return list;  // double check: only the king moves

  const int csq = first_bit(checkers);
  const int kind = b->piece_on[csq];
  const bitboard targets = kind >= BISHOP && kind <= QUEEN ? Between[ksq][csq] : Bit[csq];
  // A checking pawn that has just pushed two squares can also be taken en
  // passant. (In a game the checker is always that pawn; the square test keeps
  // a made-up position from getting a capture that leaves the check.)
  bitboard pawn_targets = targets;
  const int epsq = st->epsq;
  if (kind == PAWN && epsq != NO_SQUARE && csq == (us == WHITE ? epsq - 8 : epsq + 8))
    pawn_targets |= Bit[epsq];
  generators::ListSink out{list};
  generators::piece_moves(b, targets, out, false);
  generators::pawn_moves(b, pawn_targets, out, true);
  return out.list;
}
