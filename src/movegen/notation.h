// Coordinate text (e2e4, e7e8q) and the engine's short algebraic notation.
#pragma once

#include "board/board.h"

void move_to_string(move m, char *out);                      // out: 6 bytes
// Reads 4 or 5 characters; the ep bit is set for a pawn moving to the record's
// en-passant square. NoMove when the squares are not a1..h8 or a fifth
// character is none of n, b, r, q, a space or the end of the text. The move is
// not checked against the legal moves.
move string_to_move(const Board *b, const char *s);
void move_to_san(const Board *b, move m, char *out);         // out: 8 bytes; m legal here
