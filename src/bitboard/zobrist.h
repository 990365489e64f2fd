// Zobrist random tables and their fixed-seed generator. Keys of a board are
// composed in board/board.h.
#pragma once

#include <cstdint>

extern uint64_t zobrist[2][6][64];
extern uint64_t zobrist_turn;
extern uint64_t zobrist_castle[16];
extern uint64_t zobrist_ep[64];
extern bool ZobristInitialized;

uint64_t rand64();
void init_zobrist();
