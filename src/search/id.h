// Iterative deepening: one complete search of a position, with its limits
// and the "info" lines.
#pragma once

#include <cstdint>

#include "board/board.h"

// Time budgets in milliseconds from the start of the search; 0 = no limit.
struct SearchLimits {
  int32_t time;      // normal budget
  int32_t max_time;  // budget of an iteration whose score left its window
};

// Searches the board at depth 1, 2, ... up to depth (0 = 127, otherwise
// clamped to 1..127) within the limits and node_limit (0 = none). Returns
// the best move of the last completed iteration (of depth 1 even when that
// was cut short); NoMove only when the root has no legal move.
move id_loop(Board *b, const SearchLimits *limits, uint64_t node_limit, int depth);

// Sends "pv" and the principal variation read back from the table.
void print_pv(Board *b);
