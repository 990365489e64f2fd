// Per-ply attack, check and pin sets of the current record.
#include "bitboard/magic.h"
#include "board/board.h"

void calc_attacks(Board *b) {
  GameInfo *st = b->st;
  const bitboard occ = st->occ;
  for (int c = WHITE; c <= BLACK; c++) {
    bitboard *a = st->attacks[c];
    a[KING] = a[NO_PIECE] = KAttacks[b->king_pos[c]];

    a[KNIGHT] = 0;
    for (bitboard x = b->piece_bb[c][KNIGHT]; x;) {
      bitboard t = NAttacks[next_bit(&x)];
      a[KNIGHT] |= t;
      a[NO_PIECE] |= t;
    }

    a[ROOK] = a[QUEEN] = 0;
    for (bitboard x = b->piece_bb[c][ROOK] | b->piece_bb[c][QUEEN]; x;) {
      int s = next_bit(&x);
      bitboard t = rook_attack(s, occ);
      a[b->piece_on[s]] |= t;
      a[NO_PIECE] |= t;
    }

    // The queen entry already holds its rook-like moves.
    a[BISHOP] = 0;
    for (bitboard x = b->piece_bb[c][BISHOP] | b->piece_bb[c][QUEEN]; x;) {
      int s = next_bit(&x);
      bitboard t = bishop_attack(s, occ);
      a[b->piece_on[s]] |= t;
      a[NO_PIECE] |= t;
    }

    const bitboard p = b->piece_bb[c][PAWN];
    a[PAWN] = c == WHITE ? (p & ~File[0]) << 7 | (p & ~File[7]) << 9
                         : (p & ~File[0]) >> 9 | (p & ~File[7]) >> 7;
    a[NO_PIECE] |= a[PAWN];
  }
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
