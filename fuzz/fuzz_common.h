// What the fuzz targets share: the engine's tables, the checks that turn a
// wrong result into a finding, and a search small enough for every input.
#pragma once

#include <cstdint>

#include "board/board.h"

// Builds every fixed table and a 1 MB hash table, once.
void fuzz_init_engine();

// Stops the run with the message when ok is false: libFuzzer keeps the input.
void fuzz_require(bool ok, const char *what, const char *detail = "");

// The board agrees with a from-scratch recomputation of its derived fields.
void fuzz_require_consistent(const Board *b, const char *what);

// Whether m is one of the legal moves of b.
bool fuzz_is_legal(const Board *b, move m);

// Searches b for at most about node_budget nodes (at least one poll
// interval) without progress lines; the move must be legal, NoMove only when
// there is none, and the board must be as it was.
void fuzz_tiny_search(Board *b, uint64_t node_budget);
