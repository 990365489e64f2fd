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

// What the pruning of one move reads.
struct PrunedMove {
  int depth;        // the node's remaining depth
  int lmr_depth;    // the depth the move would get after its late-move reduction
  int number;       // the move's place in the node's order, from 1
  bool quiet;       // a quiet move (else a capture or promotion)
  bool improving;   // the static evaluation is above the one of two plies before
  int eval;         // the node's static evaluation
  int alpha;
  int cont_history; // the quiet move's two continuation entries
};

// Whether a move that does not give check, in a node not in check that
// already has a move not losing to a mate, goes unsearched: a late quiet
// move (by count), a quiet move the evaluation cannot lift to alpha, one
// whose continuations failed, or a move losing too much by the exchange.
bool prune_move(const PrunedMove &m, const Board *b, MoveSortItem *it);
