// Keys and piece-square sums of a board computed from scratch; the
// incremental values of the current record must always equal these.
#include "board/board.h"

uint64_t calc_key(const Board *b) {
  uint64_t k = 0;
  for (int c = WHITE; c <= BLACK; c++)
    for (int p = PAWN; p <= KING; p++)
      for (bitboard x = b->piece_bb[c][p]; x;) k ^= zobrist[c][p][next_bit(&x)];
  if (b->turn == BLACK) k ^= zobrist_turn;
  return k;
}

uint64_t calc_kpkey(const Board *b) {
  uint64_t k = 0;
  for (int c = WHITE; c <= BLACK; c++) {
    for (bitboard x = b->piece_bb[c][PAWN]; x;) k ^= zobrist[c][PAWN][next_bit(&x)];
    k ^= zobrist[c][KING][b->king_pos[c]];
  }
  return k;
}

bool psq_ok(const Board *b) {
  for (int phase = 0; phase < 2; phase++)
    for (int c = WHITE; c <= BLACK; c++) {
      int sum = 0;
      for (int p = PAWN; p <= KING; p++)
        for (bitboard x = b->piece_bb[c][p]; x;) sum += PSQTable[phase][p][psq_index(c, next_bit(&x))];
      if (sum != b->st->psq[c][phase]) return false;
    }
  return true;
}
