// The selective search's use of its clock: the budget's time is a soft
// limit, checked between iterations, and the longer budget (max_time) the
// hard one, checked at the nodes. An iteration starts only while the time
// spent is below a share of the soft limit: a smaller share the longer the
// best move has stayed the same, a larger one when it has just changed.
#pragma once

#include <cstdint>

#include "core/types.h"

// The main worker's record of its best move from one iteration to the next.
struct MoveStability {
  move best = NoMove;
  int iterations = 0;  // completed iterations in a row that kept best
};

// After an iteration that found best at elapsed milliseconds: whether the
// search ends there. Never with a budget of a fixed time (movetime, the
// smallest budget of an overdrawn clock) or none (infinite, pondering).
bool soft_limit_reached(MoveStability *s, move best, int64_t elapsed);
