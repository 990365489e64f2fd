/*
 * Decides whether to skip a move by cheap margin tests first, working out the exchange estimate
 * only when those leave it open.
 */
#include "search/pruning.h"

bool prune_move(const PrunedMove &m, const Board *b, MoveSortItem *it) {
  if (m.quiet) {
    if (m.lmr_depth <= tune::FutilityDepth && m.eval + tune::FutilityBase + tune::FutilityPerDepth * m.lmr_depth <= m.alpha)
      return true;
    // Gated by the reduced depth, but the margin grows with the node's full depth.
    if (m.lmr_depth <= tune::ContPruneDepth && m.cont_history < -tune::ContPruneMargin * m.depth) return true;
    return m.lmr_depth <= tune::SeeQuietDepth && item_see(b, it) < -tune::SeeQuietMargin * m.lmr_depth;
  }
  return m.depth <= tune::SeeCaptureDepth && item_see(b, it) < -tune::SeeCaptureMargin * m.depth;
}
