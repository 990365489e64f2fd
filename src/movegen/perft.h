// Counts the legal move paths of a given length; at ply 0 prints the split
// by root move.
#pragma once

#include "board/board.h"

uint64_t perft(Board *b, int depth, int ply);
