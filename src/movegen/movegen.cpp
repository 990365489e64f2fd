// Legal move generation outside check: castling, and the whole list built
// from the shared piece and pawn generators (generators.h). In check the
// evasion generator (evasion.cpp) takes over.
#include "movegen/generators.h"
#include "movegen/movegen.h"

using namespace generators;

namespace {

template <class Sink>
void castling(const Board *b, Sink &out) {
  const int us = b->turn;
  const int ksq = b->king_pos[us];
  const GameInfo *st = b->st;
  const int s = 2 * us;
  if (!(st->crights & (3 << s))) return;
  if (b->chess960) {
    for (int r = s; r < s + 2; r++)
      if (castle_any_ok(b, r)) out.add(b->castle_move[r]);
    return;
  }
  // A right implies king and rook on their start squares: the board drops it
  // as soon as either moves or the rook is taken.
  if (st->crights & (1 << s)) {
    const bitboard path = Bit[ksq + 1] | Bit[ksq + 2];
    if (!(path & (st->attacked | st->occ))) out.add(make_move(ksq, ksq + 2));
  }
  if (st->crights & (2 << s)) {
    const bitboard path = Bit[ksq - 1] | Bit[ksq - 2];
    if (!(path & st->attacked) && !((path | Bit[ksq - 3]) & st->occ)) out.add(make_move(ksq, ksq - 2));
  }
}

template <class Sink>
void all_moves(const Board *b, Sink &out) {
  const bitboard targets = ~b->all_bb[b->turn];
  castling(b, out);
  piece_moves(b, targets, out, true);
  pawn_moves(b, targets, out, true);
}

}  // namespace

bool castle_any_ok(const Board *b, int r) {
  const GameInfo *st = b->st;
  if (!(st->crights & (1 << r))) return false;
  if ((b->castle_empty[r] & st->occ) || (b->castle_safe[r] & st->attacked)) return false;
  // The rook may have screened the king's destination from a rook or queen
  // beyond it on the rank (a rook on the b-file castling to d1, an enemy
  // rook on a1): look again with both moved.
  const int us = r / 2, them = us ^ 1, kto = castle_king_to(r);
  const bitboard occ = (st->occ & ~(Bit[b->king_pos[us]] | Bit[b->castle_rook[r]])) | Bit[kto] |
                       Bit[castle_rook_to(r)];
  return !(rook_attack(kto, occ) & (b->piece_bb[them][ROOK] | b->piece_bb[them][QUEEN]));
}

move *gen_piece_moves(const Board *b, bitboard targets, move *list, bool with_king) {
  ListSink out{list};
  piece_moves(b, targets, out, with_king);
  return out.list;
}

move *gen_pawn_moves(const Board *b, bitboard targets, move *list, bool under_promotions) {
  ListSink out{list};
  pawn_moves(b, targets, out, under_promotions);
  return out.list;
}

move *gen_castling(const Board *b, move *list) {
  ListSink out{list};
  castling(b, out);
  return out.list;
}

move *gen_moves(const Board *b, move *list) {
  if (b->st->checkers) return gen_evasion(b, list);
  ListSink out{list};
  all_moves(b, out);
  return out.list;
}

int count_moves(const Board *b) {
  if (b->st->checkers) {
    move list[MAX_MOVES];
    return int(gen_evasion(b, list) - list);
  }
  CountSink out;
  all_moves(b, out);
  return out.n;
}
