// The piece-square table: material plus a placement bonus, per phase.
#include "eval/psq.h"

#include "board/board.h"

// Fills the table once by adding Material to formula bonuses, then recounts a board from it to
// check the running sums; init_psq must run before the table is read.
int PSQTable[2][6][64];
bool PSQInitialized = false;

namespace {
constexpr int Center[8] = {-3, -1, 0, 1, 1, 0, -1, -3};
constexpr int KnightRank[8] = {-2, -1, 0, 1, 2, 3, 2, 1};
constexpr int KingRank[8] = {1, 0, -2, -3, -4, -5, -6, -7};
constexpr int KingFile[8] = {3, 4, 2, 0, 0, 2, 4, 3};
}  // namespace

// Rows run from the far back rank (0) to the side's own back rank (7).
void init_psq() {
  if (PSQInitialized) return;
  for (int j = 0; j < 64; j++) {
    int r = j / 8, f = j % 8;
    int op[6], eg[6];
    // Index 27 is r = 3, f = 3: 5 * 1 + 20 = 25, stored as 85 + 25 = 110.
    op[PAWN] = 5 * Center[f] + (j == 27 || j == 28 ? 20 : 0) +
               (j == 19 || j == 20 || j == 35 || j == 36 ? 10 : 0);
    eg[PAWN] = 0;
    op[KNIGHT] = 5 * (Center[f] + Center[r] + KnightRank[r]);
    eg[KNIGHT] = 5 * (Center[f] + Center[r]);
    // The two equalities pick out the long diagonals: index 0 gives 2 * -6 + 4 - 10 = -18, stored
    // as 322.
    op[BISHOP] = 2 * (Center[f] + Center[r]) + 4 * (r == f || r + f == 7) - 10 * (r == 0);
    eg[BISHOP] = 3 * (Center[f] + Center[r]);
    op[ROOK] = 3 * Center[f];
    eg[ROOK] = 0;
    op[QUEEN] = -5 * (r == 0);
    eg[QUEEN] = 4 * (Center[f] + Center[r]);
    op[KING] = 10 * (KingFile[f] + KingRank[r]);
    eg[KING] = 12 * (Center[f] + Center[r]);
    for (int p = PAWN; p <= KING; p++) {
      PSQTable[0][p][j] = Material[0][p] + op[p];
      PSQTable[1][p][j] = Material[1][p] + eg[p];
    }
  }
  PSQInitialized = true;
}

// Colours are summed separately and must match exactly, so equal errors on both sides cannot
// cancel out.
bool psq_ok(const Board *b) {
  for (int phase = 0; phase < 2; phase++)
    for (int c = WHITE; c <= BLACK; c++) {
      int sum = 0;
      // x is a copy, so consuming its bits leaves the board unchanged.
      for (int p = PAWN; p <= KING; p++)
        for (bitboard x = b->piece_bb[c][p]; x;) sum += PSQTable[phase][p][psq_index(c, next_bit(&x))];
      if (sum != b->st->psq[c][phase]) return false;
    }
  return true;
}
