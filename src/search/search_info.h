// The per-ply record of the search stack, which the searches and the move
// ordering share.
#pragma once

#include "core/types.h"

struct SearchInfo {
  move best;       // best move found at the node so far
  move tt_move;    // move to try first
  int reduction;   // late-move reduction chosen for the move being searched
  move killer[2];  // two most recent quiet moves that were best at this ply
  int static_eval; // the node's static evaluation, -INF in check (the selective search)
  move excluded;   // the move a singular test searches the node without, else NoMove
};
