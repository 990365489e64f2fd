// The learned evaluation: accumulators kept per position record, brought up
// to date from an earlier one by the moves between them, and the network's
// output for the side to move.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "eval/nnue_file.h"
#include "eval/nnue_refresh.h"

// The network's value is kept this far from mate and table-win scores.
constexpr int NNUE_MAX_EVAL = 20000;

// The learned evaluation's score in centipawns for the side to move: 0 for
// a draw of the king-and-pawn bitbase, the network's value otherwise.
int nnue_evaluate(NnueStack *s, const Board *b, const NnueNet &net);
// The network's value, within +-NNUE_MAX_EVAL; s's accumulator of the
// current record is brought up to date first (from the nearest filled record
// below it when that is cheaper than building it from the board).
int nnue_network_value(NnueStack *s, const Board *b, const NnueNet &net);
// The accumulator of b's current record as nnue_evaluate leaves it (both
// views): for the tests that hold it equal to nnue_fresh_accumulator's.
const int16_t *nnue_accumulator(NnueStack *s, const Board *b, const NnueNet &net);

// The output bucket of a position with `pieces` pieces.
inline int nnue_bucket(int pieces, int buckets) {
  const int b = (pieces - 2) * buckets / 31;
  return b < 0 ? 0 : b >= buckets ? buckets - 1 : b;
}
