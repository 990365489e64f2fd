// Zobrist random tables and their fixed-seed generator. Keys of a board are
// composed in board/board.h.
#pragma once

#include <cstdint>

extern uint64_t zobrist[2][6][64];
extern uint64_t zobrist_turn;
extern uint64_t zobrist_castle[16];
extern uint64_t zobrist_ep[64];
// By castling right and the file of its rook: told apart only for a rook off
// the corner (see Board::castle_key).
extern uint64_t zobrist_castle_file[4][8];
extern bool ZobristInitialized;

uint64_t rand64();
void init_zobrist();
