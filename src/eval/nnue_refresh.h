// Accumulators built whole: from the board, or for a king-bucketed network
// from the stack's cache.
#pragma once

#include "eval/nnue_stack.h"

// Both views of b's accumulator built from the board alone into
// out[2 * hidden]: the fallback without a stack, and the tests' reference.
void nnue_fresh_accumulator(const Board *b, const NnueNet &net, int16_t *out);
// Brings the top record's accumulator of a king-bucketed network up to
// date: from the filled record `from` below it when from >=
// 0, from the cache otherwise.
void nnue_bucketed_update(NnueStack *s, const Board *b, const NnueNet &net, int from);
