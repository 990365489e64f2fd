// Per-ply attack, check and pin sets of the current record.
#include "bitboard/magic.h"
#include "board/board.h"

namespace {

// Sets st->attacks. Incremental: a slider kind of a colour keeps the set of
// the record below when none of its pieces moved, appeared or was taken
// (touched) and no square it reached there changed its occupancy (changed):
// then each of its rays still ends on the same blocker.
template <bool Incremental>
inline void attacks_of(Board *b, bitboard changed, const unsigned *touched) {
  GameInfo *st = b->st;
  const bitboard occ = st->occ;
  for (int c = WHITE; c <= BLACK; c++) {
    const bitboard *p = b->piece_bb[c];
    const bitboard *old = Incremental ? (st - 1)->attacks[c] : nullptr;
    auto keeps = [&](int kind) {
      return Incremental && !(touched[c] & (1u << kind)) && !(changed & old[kind]);
    };
    // Each kind gathers in a register of its own: no store waits for a load.
    bitboard knights = 0, bishops = 0, rooks = 0, queens = 0;
    for (bitboard x = p[KNIGHT]; x;) knights |= NAttacks[next_bit(&x)];
    if (keeps(BISHOP))
      bishops = old[BISHOP];
    else
      for (bitboard x = p[BISHOP]; x;) bishops |= bishop_attack(next_bit(&x), occ);
    if (keeps(ROOK))
      rooks = old[ROOK];
    else
      for (bitboard x = p[ROOK]; x;) rooks |= rook_attack(next_bit(&x), occ);
    if (keeps(QUEEN)) {
      queens = old[QUEEN];
    } else {
      for (bitboard x = p[QUEEN]; x;) {
        int s = next_bit(&x);
        queens |= rook_attack(s, occ) | bishop_attack(s, occ);
      }
    }
    const bitboard pawns = c == WHITE ? (p[PAWN] & ~File[0]) << 7 | (p[PAWN] & ~File[7]) << 9
                                      : (p[PAWN] & ~File[0]) >> 9 | (p[PAWN] & ~File[7]) >> 7;
    const bitboard king = KAttacks[b->king_pos[c]];
    bitboard *a = st->attacks[c];
    a[PAWN] = pawns;
    a[KNIGHT] = knights;
    a[BISHOP] = bishops;
    a[ROOK] = rooks;
    a[QUEEN] = queens;
    a[KING] = king;
    a[NO_PIECE] = pawns | knights | bishops | rooks | queens | king;
  }
}

}  // namespace

void calc_attacks(Board *b) { attacks_of<false>(b, 0, nullptr); }

void update_attacks(Board *b, bitboard changed, const unsigned touched[2]) {
  attacks_of<true>(b, changed, touched);
}

bitboard calc_checkers(const Board *b, int colour) {
  const int k = b->king_pos[colour], t = colour ^ 1;
  const bitboard occ = b->st->occ;
  const bitboard *e = b->piece_bb[t];
  return (PAttacks[colour][k] & e[PAWN]) | (NAttacks[k] & e[KNIGHT]) |
         (rook_attack(k, occ) & (e[ROOK] | e[QUEEN])) |
         (bishop_attack(k, occ) & (e[BISHOP] | e[QUEEN]));
}

bitboard hidden_checkers(const Board *b, bool find_pins, int colour) {
  const int sc = find_pins ? colour ^ 1 : colour;
  const int k = b->king_pos[sc ^ 1];
  const bitboard *p = b->piece_bb[sc];
  bitboard cand = (BPseudoAttacks[k] & (p[BISHOP] | p[QUEEN])) |
                  (RPseudoAttacks[k] & (p[ROOK] | p[QUEEN]));
  bitboard result = 0;
  while (cand) {
    int s = next_bit(&cand);
    bitboard between = Between[k][s] & b->st->occ & ~Bit[s];
    // Exactly one blocker, and it is ours.
    if (between && !(between & (between - 1)) && (between & b->all_bb[colour])) result |= between;
  }
  return result;
}
