// Coordinate text (e2e4, e7e8q) and the engine's short algebraic notation.
#pragma once

#include "board/board.h"

void move_to_string(move m, char *out);                      // out: 6 bytes
move string_to_move(const Board *b, const char *s);          // reads 4 or 5 characters
void move_to_san(const Board *b, move m, char *out);         // out: 8 bytes; m legal here
