// Counts the legal move paths of a given length; at ply 0 prints the split
// by root move.
#pragma once

#include "board/board.h"

// The count; a partial one when perft_poll stopped it (perft_stopped is
// then set, and the root prints no line for the move it was counting).
uint64_t perft(Board *b, int depth, int ply);

// Called every 4096 interior nodes when set, so that a deep count can be
// stopped and input served meanwhile; returns true when the count is to stop.
extern bool (*perft_poll)();
// Whether the last count was stopped by perft_poll. Cleared at each root.
extern bool perft_stopped;
