// Iterative deepening: one worker's complete search of its root, and for the
// main worker the root policy and the "info" lines.
#pragma once

#include <cstdint>

#include "board/board.h"

struct SearchWorker;

// The deepest iteration: depth 0 (no limit) becomes this, other depths are
// clamped to 1..MaxDepth.
int clamp_depth(int depth);

// Searches the worker's board at depth 1, 2, ... up to its request's depth
// (clamped), over the request's searchmoves (all when there are none).
// The main worker (and only it) chooses the time budget of each iteration,
// searches the request's lines per depth, writes the "info" lines, and
// stops the search after the last iteration, after depth 1 when the root
// has a single allowed move (unless a mate is asked for), or once its best
// line mates within the request's mate moves; it keeps the lines of its
// last depth whose every line completed in its own record (w->main) and
// returns the best move of the last completed iteration (of depth 1 even
// when that was cut short), NoMove only when the root has no legal move.
// With several lines that is always the first move of the last line 1
// reported: a cut depth whose completed lines found another best move
// reports it as line 1. A helper starts at a depth of its own and searches
// until the search is stopped or its depth runs out; its work reaches the
// main worker through the hash table.
move id_loop(SearchWorker *w);

// Analysis mode: the last line of a search, its totals (the deepest
// completed iteration, the main worker's selective depth, all threads' nodes
// and speed, the table's use, the time); sent by "go" once every worker has
// stopped and the move is chosen.
void report_totals(const SearchWorker *main);

// The move to play once the main worker's search has ended with best: a
// level that chooses among lines (level_chooses) picks one of the last
// lines and sends it again as line 1, "info multipv 1 ...", so that the
// last line 1 shown is the one it plays; otherwise best.
move level_choice(SearchWorker *main, move best);
