// The selective search's aspiration windows at the root: a depth is first
// searched inside a narrow window around the last depth's score; a score
// that leaves it moves the window to that score and widens it by a growing
// margin, and after a fail high the root is searched again a ply shallower
// for each fail high in a row, as a score above the window is mostly a
// move found better at a depth that need not be searched in full to show it.
#pragma once

#include <algorithm>

#include "core/score.h"
#include "search/tb_search.h"

// The window after score s left [alpha, beta], widened by delta: a fail low
// moves alpha below s and draws beta halfway down, and starts the depth
// again at its own depth; a fail high moves beta above s and counts one
// more in fail_highs. A mate or tablebase score opens its side at once.
inline void widen_narrow_window(int s, int delta, int *alpha, int *beta, int *fail_highs) {
  const bool far = is_mate_score(s) || is_tb_score(s);
  if (s <= *alpha) {
    *beta = (*alpha + *beta) / 2;
    *alpha = far ? -INF : std::max(s - delta, -INF);
    *fail_highs = 0;
  } else {
    *beta = far ? INF : std::min(s + delta, INF);
    ++*fail_highs;
  }
}

// The depth the root of iteration d is searched at after fail_highs fail
// highs in a row: a ply less for each of up to three, never below 1.
inline int aspiration_depth(int d, int fail_highs) { return std::max(1, d - std::min(fail_highs, 3)); }
