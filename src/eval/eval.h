// The evaluation driver: one score in centipawns for the side to move.
#pragma once

#include <cstdint>

#include "board/board.h"

// Opening and endgame score of each colour from its own point of view; every
// addition is 16-bit.
struct PhaseScore {
  int16_t op[2];
  int16_t eg[2];
};

struct PawnTable;

// The score of the side to move; pawns is the caller's pawn hash.
int calc_eval(const Board *b, PawnTable *pawns);
void print_eval(const Board *b, PawnTable *pawns);
// 0 no special case, 1 drawish ending without pawns, 2 KPK draw.
int is_drawish(const Board *b);
void eval_hanging(const Board *b, PhaseScore *s);

void eval_pawns(const Board *b, PawnTable *pawns, PhaseScore *s);
void eval_pieces(const Board *b, PhaseScore *s);
void eval_mobility(const Board *b, PhaseScore *s);
void eval_safety(const Board *b, PhaseScore *s);

// Builds the king-safety distance table, once.
void init_eval();

// Builds every fixed table in start-up order: bitboards and magics, the
// zobrist keys, the KPK bitbase, the evaluation
// tables. Each is built once, however often this is called.
void init_tables();
extern bool EvalInitialized;
// [colour][square]: king distance to the nearer of b1 and g1 (b8 and g8).
extern int KingDistanceToSafety[2][64];
