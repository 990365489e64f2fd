// Singular extensions of the selective search: a table move whose node,
// searched without it to half the depth, falls short of the table's score
// by a margin is the only good move there, and is searched a ply deeper
// (two away from the principal variation when it falls short by far).
// When even without it the node clears beta, it is cut at once (multi-cut);
// when the table move is not alone but the table says the node fails high,
// the table move is searched a ply shallower.
#pragma once

#include "core/score.h"
#include "core/types.h"
#include "search/tt.h"
#include "search/tunables.h"

// Whether a node tests its table move: deep enough, away from the root and
// from the root's own iteration depth doubled (extensions must not run away),
// with a table entry nearly as deep that is no upper bound and no mate.
inline bool singular_candidate(int depth, int ply, int root_depth, move tt_move, int tt_depth, int tt_type,
                               int tt_score) {
  return ply > 0 && ply < 2 * root_depth && depth >= tune::SingularDepth && !(tt_move == NoMove) &&
         tt_depth >= depth - tune::SingularTtDepth &&
         tt_type != ALL_NODE && !is_mate_score(tt_score);
}

// The bound the node without its table move is searched against.
inline int singular_beta(int tt_score, int depth) { return tt_score - tune::SingularMargin * depth; }

// The depth of that search.
inline int singular_depth(int depth) { return (depth - 1) / 2; }
