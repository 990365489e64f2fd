// Material values and the piece-square table, both constants: the board's
// running sums and the evaluation read them, so they sit below both.
#pragma once

#include "core/types.h"

// [0] opening, [1] endgame; by kind PAWN..NO_PIECE.
inline constexpr int Material[2][7] = {
    {85, 340, 340, 550, 1100, 0, 0},
    {100, 340, 340, 550, 1100, 0, 0},
};

namespace psq_detail {

// Rows run from the far back rank (0) to the side's own back rank (7).
struct Table {
  int v[2][6][64];
};

constexpr Table build() {
  constexpr int Center[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
  constexpr int KnightRank[8] = {-2, -1, 0, 1, 2, 3, 2, 1};
  constexpr int KingRank[8] = {1, 0, -2, -3, -4, -5, -6, -7};
  constexpr int KingFile[8] = {3, 4, 2, 0, 0, 2, 4, 3};
  Table t{};
  for (int j = 0; j < 64; j++) {
    int r = j / 8, f = j % 8;
    int op[6] = {}, eg[6] = {};
    op[PAWN] = 5 * Center[f] + (j == 27 || j == 28 ? 20 : 0) +
               (j == 19 || j == 20 || j == 35 || j == 36 ? 10 : 0);
    eg[PAWN] = 0;
    op[KNIGHT] = 5 * (Center[f] + Center[r] + KnightRank[r]);
    eg[KNIGHT] = 5 * (Center[f] + Center[r]);
    op[BISHOP] = 2 * (Center[f] + Center[r]) + 4 * (r == f || r + f == 7) - 10 * (r == 0);
    eg[BISHOP] = 3 * (Center[f] + Center[r]);
    op[ROOK] = 3 * Center[f];
    eg[ROOK] = 0;
    op[QUEEN] = -5 * (r == 0);
    eg[QUEEN] = 4 * (Center[f] + Center[r]);
    op[KING] = 10 * (KingFile[f] + KingRank[r]);
    eg[KING] = 12 * (Center[f] + Center[r]);
    for (int p = PAWN; p <= KING; p++) {
      t.v[0][p][j] = Material[0][p] + op[p];
      t.v[1][p][j] = Material[1][p] + eg[p];
    }
  }
  return t;
}

inline constexpr Table Built = build();

}  // namespace psq_detail

// [phase][kind][index]; index is s ^ 56 for white, s for black. Every entry
// includes the material value. Built by the compiler.
inline constexpr const int (&PSQTable)[2][6][64] = psq_detail::Built.v;

// Index into PSQTable for a piece of colour c on square s: white reads its
// squares rank-mirrored.
inline constexpr int psq_index(int c, int s) { return c == WHITE ? s ^ 56 : s; }
