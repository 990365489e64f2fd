// The two searches of a worker.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "core/score.h"
#include "search/control.h"
#include "search/worker.h"

// The principal search and the quiescence search of the worker's board, at
// distance ply from the root, info the ply's record of the worker's stack.
// Both return a fail-soft score for the side to move; after a stop, what they
// return is not used.
int search(SearchWorker *w, int alpha, int beta, int depth, int ply, bool is_pv, SearchInfo *info);
int qsearch(SearchWorker *w, int alpha, int beta, int depth, int ply, bool is_pv, SearchInfo *info);
