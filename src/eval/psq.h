// Material values and the piece-square table. A leaf: the board's running
// sums read it, so it includes nothing but the codes.
#pragma once

#include "board/types.h"

// [0] opening, [1] endgame; by kind PAWN..NO_PIECE.
inline constexpr int Material[2][7] = {
    {85, 340, 340, 550, 1100, 0, 0},
    {100, 340, 340, 550, 1100, 0, 0},
};

// [phase][kind][index]; index is s ^ 56 for white, s for black. Every entry
// includes the material value.
extern int PSQTable[2][6][64];
extern bool PSQInitialized;

void init_psq();

struct Board;
// Recomputes both colours' opening and endgame sums and compares them with
// the current record.
bool psq_ok(const Board *b);
