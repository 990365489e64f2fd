// The main search's own record: what only the main worker keeps, the lines
// it reports and answers with, and in analysis mode the search's own line.
// Helpers have none.
#pragma once

#include "core/score.h"
#include "core/types.h"
#include "search/request.h"

// One root line of the main worker: a root move with its score.
struct RootLine {
  move m;
  int score;
  int depth;  // the iteration that found it
};

// The principal variation as the search returns, kept only in analysis mode:
// line[ply] holds length[ply] moves, the best line found from the node at
// that ply of the current path. A node empties its own on entry and, when a
// move raises alpha, makes it that move followed by the child's line. Never
// read by the search, so keeping it changes no node and no move.
struct PvStack {
  move line[MAX_PLY + 1][MAX_PLY + 1];
  int length[MAX_PLY + 1];
};

// The search's own line of one root line, as it stood when that line's
// search returned.
struct RootPv {
  int length;
  move line[MAX_PLY + 1];
};

struct MainSearch {
  // Analysis mode: the line the search is building.
  PvStack pv;
  // The search's own line of each root line searched at the current depth,
  // in search order (root_pv_count of them), for the score lines.
  RootPv root_pv[MAX_ROOT_MOVES];
  int root_pv_count = 0;
  // The lines of the last depth whose every line completed, best first;
  // line_count is 0 before the first.
  RootLine lines[MAX_ROOT_MOVES];
  int line_count = 0;
  // The depth of the last iteration whose first line completed (0 before
  // the first), for the totals.
  int depth_done = 0;
};
