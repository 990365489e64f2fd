// Coordinate text (e2e4, e7e8q) and the engine's short algebraic notation,
// and the one reader of a move's text (coordinates, or algebraic moves as
// test suites write them) that every command uses.
#pragma once

#include <string_view>

#include "board/board.h"

void move_to_string(move m, char *out);                      // out: 6 bytes
// Reads 4 or 5 characters; the ep bit is set for a pawn moving to the record's
// en-passant square. NoMove when the squares are not a1..h8 or a fifth
// character is none of n, b, r, q, a space or the end of the text. The move is
// not checked against the legal moves. A Chess960 board's castling is the
// king's move onto its own rook (e1h1), as the move's code has it.
move string_to_move(const Board *b, const char *s);
void move_to_san(const Board *b, move m, char *out);         // out: 8 bytes; m legal here

// Which ways of writing a move a reader accepts.
enum MoveNotation {
  // e2e4, e7e8q; castling as the board's mode writes it: the king's two-square
  // step (e1g1), or on a Chess960 board the king onto its own rook (e1h1).
  Coordinates,
  // Those, and algebraic notation, standard (O-O, 0-0-0, Nbd2, exd5, e8=Q,
  // Kf1, Qxf7#) or the engine's own (OO, OOO, e8Q, f1 and xf2 for king
  // moves). Check and mate marks, "!" and "?" at the end, and capture marks
  // are not required to be right; a letterless move is a pawn move, or a king
  // move when no pawn move fits.
  CoordinatesOrAlgebraic,
};

// The one reading of a move's text. Writes the legal moves of b that word
// names to out (room for MAX_MOVES), in generation order, and returns how
// many: one as a rule, several only when an algebraic text leaves out a
// needed disambiguation, 0 when it names none.
int text_to_moves(const Board *b, std::string_view word, MoveNotation notation, move *out);
// The legal move word names; NoMove when it names none, or more than one.
move text_to_move(const Board *b, std::string_view word, MoveNotation notation);
