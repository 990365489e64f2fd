#include "search/pruning.h"

namespace {

// Quiet moves searched at a depth before the rest are pruned by count.
int late_move_count(int depth, bool improving) { return (3 + depth * depth) / (2 - int(improving)); }

}  // namespace

bool prune_move(const PrunedMove &m, const Board *b, MoveSortItem *it) {
  if (m.quiet) {
    if (m.depth <= 8 && m.number > late_move_count(m.depth, m.improving)) return true;
    if (m.lmr_depth <= 6 && m.eval + 90 + 110 * m.lmr_depth <= m.alpha) return true;
    if (m.lmr_depth <= 4 && m.cont_history < -2000 * m.depth) return true;
    return m.lmr_depth <= 8 && item_see(b, it) < -60 * m.lmr_depth;
  }
  return m.depth <= 6 && item_see(b, it) < -110 * m.depth;
}
