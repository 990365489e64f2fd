#include "search/pruning.h"

namespace {

// Quiet moves searched at a depth before the rest are pruned by count.
int late_move_count(int depth, bool improving) { return (tune::LmpBase + depth * depth) / (2 - int(improving)); }

}  // namespace

bool prune_move(const PrunedMove &m, const Board *b, MoveSortItem *it) {
  if (m.quiet) {
    if (m.depth <= tune::LmpDepth && m.number > late_move_count(m.depth, m.improving)) return true;
    if (m.lmr_depth <= tune::FutilityDepth && m.eval + tune::FutilityBase + tune::FutilityPerDepth * m.lmr_depth <= m.alpha)
      return true;
    if (m.lmr_depth <= tune::ContPruneDepth && m.cont_history < -tune::ContPruneMargin * m.depth) return true;
    return m.lmr_depth <= tune::SeeQuietDepth && item_see(b, it) < -tune::SeeQuietMargin * m.lmr_depth;
  }
  return m.depth <= tune::SeeCaptureDepth && item_see(b, it) < -tune::SeeCaptureMargin * m.depth;
}
