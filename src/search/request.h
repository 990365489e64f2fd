// What one search is asked to do: the "go" handler, bench and the EPD
// runner fill a request, think() takes it and copies it to every worker.
// It holds no live state: that is the search control's.
#pragma once

#include <cstdint>

#include "core/types.h"

// The most root moves a position can have, with room to spare.
constexpr int MAX_ROOT_MOVES = 256;

// Time budgets in milliseconds from the start of the search; 0 = no limit.
struct TimeBudget {
  int32_t time = 0;      // normal budget
  int32_t max_time = 0;  // budget of an iteration whose score left its window
};

// Layout: limits first (all 0 = none), then what the search reports. A
// level below full strength enters as its lines, depth and node budget.
struct SearchRequest {
  TimeBudget budget;
  uint64_t nodes = 0;  // nodes of all workers
  int depth = 0;       // the deepest iteration, clamped as clamp_depth says
  int mate = 0;        // stop once a mate in at most this many moves is found
  int lines = 1;       // root lines searched and reported per depth, best first
  bool analyse = false;   // analysis mode: the main worker keeps its own line and seldepth
  bool show_wdl = false;  // score lines carry the win/draw/loss estimate
  // A playing level below full strength (all 0 at full strength): its node
  // budget, which the main worker checks at every node so that budgets
  // below 1024 hold too; the far captures it overlooks, per mille, with this
  // search's salt; and its evaluation, always the specified one whatever
  // "Use NNUE" says (evaluate() in node.h).
  uint64_t level_nodes = 0;
  int overlook = 0;
  uint64_t overlook_salt = 0;
  bool specified_eval = false;
  // The root moves the search may take ("searchmoves"), each legal at the
  // root and listed once; all when searchmoves_count is 0.
  int searchmoves_count = 0;
  move searchmoves[MAX_ROOT_MOVES];
};
