// Counts the legal move paths of a given length; at ply 0 prints the split
// by root move.
#pragma once

#include "board/board.h"

// The count; a partial one when the work's stop flag (core/work.h) stopped
// it, and the root then prints no line for the move it was counting. The
// root clears the flag; every 4096 interior nodes the count polls the input,
// so that a deep count can be stopped and input served meanwhile.
uint64_t perft(Board *b, int depth, int ply);
