// What one search is asked to do: the "go" handler, bench and the EPD
// runner fill a request, think() takes it, joins a level's limits to it and
// copies it to every worker.
// It holds no live state: that is the search control's.
#pragma once

#include <cstdint>

#include "core/types.h"
#include "search/strength.h"

// The most root moves a position can have, with room to spare.
constexpr int MAX_ROOT_MOVES = 256;

// Time budgets in milliseconds from the start of the search; 0 = no limit.
struct TimeBudget {
  int32_t time = 0;      // normal budget
  int32_t max_time = 0;  // budget of an iteration whose score left its window
};

// Layout: limits first (all 0 = none), then the settings the options give
// (each filled from its option's record by the front end, in one place:
// request_from_options), then the root moves. The search itself makes the
// level these settings name into its rules (search/rules.h): its budget,
// depth and lines join the limits, whichever is smaller (the more lines).
struct SearchRequest {
  TimeBudget budget;
  uint64_t nodes = 0;  // nodes of all workers
  int depth = 0;       // the deepest iteration, clamped as clamp_depth says
  int mate = 0;        // stop once a mate in at most this many moves is found
  int lines = 1;       // root lines searched and reported per depth, best first
  bool analyse = false;   // analysis mode: the main worker keeps its own line and seldepth
  bool show_wdl = false;  // score lines carry the win/draw/loss estimate
  // The playing level: the rating elo names when limit_strength is on, else
  // the Skill Level below SKILL_MAX; full strength otherwise.
  bool limit_strength = false;
  int elo = ELO_DEFAULT;
  int skill_level = SKILL_MAX;
  // The root moves the search may take ("searchmoves"), each legal at the
  // root and listed once; all when searchmoves_count is 0.
  int searchmoves_count = 0;
  move searchmoves[MAX_ROOT_MOVES];
};
