// "bench": a fixed-depth search of sixteen positions whose node total
// fingerprints the search.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/request.h"

// Searches the sixteen benchmark positions to their table depth (or to depth
// when it is not 0) with an emptied table each, printing "fen: ..., depth: ..."
// before each search; returns the node total. Each search is request with
// that depth. Control.verbose must be set by the caller.
uint64_t bench_positions(Board *b, int depth, SearchRequest request = {});
// "bench": the positions above at depth 12, then "nodes = ...\ttime = ...".
void benchmark(uint64_t hash_bytes);
