// The two searches and the search-control globals they poll.
#pragma once

#include <cstdint>

#include "board/board.h"

// Per-ply record of the search stack.
struct SearchInfo {
  move best;       // best move found at the node so far
  move tt_move;    // move to try first
  int reduction;   // late-move reduction chosen for the move being searched
  move killer[2];  // two most recent quiet moves that were best at this ply
};

extern uint64_t node_count;
extern uint64_t node_limit;   // 0 = none
extern int64_t start_clock;   // monotonic wall clock, milliseconds
extern int64_t time_clock;    // budget in milliseconds from start_clock; 0 = none
extern bool abort_search;        // set by "stop" or a limit; every node unwinds
extern bool Verbose;          // progress lines (driven by the Verbose option)

// Called every 1024 nodes once the limits have not stopped the search; the
// front end points it at its input poll. Null means no polling.
extern void (*search_poll)();

// Milliseconds on a monotonic wall clock.
int64_t now_ms();

int search(Board *b, int alpha, int beta, int depth, int ply, bool is_pv, SearchInfo *info);
int qsearch(Board *b, int alpha, int beta, int depth, int ply, bool is_pv, SearchInfo *info);
