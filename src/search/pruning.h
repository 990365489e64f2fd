// The pruning rules of the selective search: each says when a node or a
// move is given up without a search of its own.
#pragma once

#include <algorithm>

#include "search/order.h"
#include "search/tt.h"
#include "search/tunables.h"

// Reverse futility: a node whose static evaluation is above beta by more
// than a margin per ply of depth (less when it is not improving) returns it.
inline bool reverse_futility_cut(int depth, int eval, int beta, bool improving) {
  return depth <= tune::RfpDepth && eval < MATE_BOUND && eval - tune::RfpMargin * (depth - int(improving)) >= beta;
}

// The null move's reduction: deeper nodes, and a static evaluation further
// above beta, give up more.
inline int null_move_reduction(int depth, int eval, int beta) {
  return tune::NullBase + depth / tune::NullDepthDivisor + std::min((eval - beta) / tune::NullEvalDivisor, tune::NullEvalMax);
}

// ProbCut's bound: beta and a margin that a capture's shallower search
// must clear for the node to be cut.
inline int probcut_beta(int beta) { return beta + tune::ProbCutMargin; }

// Late-move pruning by count: at a shallow depth, a quiet move that gives no
// check goes unsearched past a number of moves of its node (numbered from
// 1), sooner when the static evaluation is not improving. The search tests
// it before it works out anything else of the move: most moves end here.
inline bool late_by_count(int depth, int number, bool improving) {
  return depth <= tune::LmpDepth && number > (tune::LmpBase + depth * depth) / (2 - int(improving));
}

// What the pruning of one move reads.
struct PrunedMove {
  int depth;        // the node's remaining depth
  int lmr_depth;    // the depth the move would get after its late-move reduction
  bool quiet;       // a quiet move (else a capture or promotion)
  int eval;         // the node's static evaluation
  int alpha;
  int cont_history; // the quiet move's two continuation entries
};

// Whether a move that does not give check, in a node not in check that
// already has a move not losing to a mate, goes unsearched once its
// reduction is known (late_by_count aside): a quiet move the evaluation
// cannot lift to alpha, one whose continuations failed, or a move losing
// too much by the exchange.
bool prune_move(const PrunedMove &m, const Board *b, MoveSortItem *it);
