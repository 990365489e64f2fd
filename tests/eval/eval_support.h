// Shared set-up for the evaluation tests: the engine tables, one test board,
// and readable forms of the scores.
#pragma once

#include <string>

#include "board/board.h"
#include "eval/eval.h"

// Builds every table the evaluation needs (idempotent).
void init_eval_tables();

// The board of the evaluation tests, loaded from fen (the test fails on a bad
// FEN).
Board *load(const char *fen);

struct PawnTable;
// The pawn hash of the evaluation tests.
PawnTable *test_pawns();
// eval_pawns with that table, in the form of the other term functions.
void pawn_terms(const Board *b, PhaseScore *s);
// calc_eval with that table.
int eval_of(const Board *b);

// "W(op, eg) B(op, eg)", the report's notation.
std::string terms(const PhaseScore &s);

// One term function applied to a zeroed record.
std::string term(void (*fn)(const Board *, PhaseScore *), const Board *b);

// Everything print_eval writes.
std::string report(const Board *b);

// The FEN of fen's colour-mirrored twin: ranks reversed, colours, side to
// move, castling rights and the en-passant square swapped.
std::string mirror_fen(const std::string &fen);
