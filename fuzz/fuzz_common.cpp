/*
 * Keeps the engine setup and the checks that the fuzz targets share. Each check ends in
 * fuzz_require, which prints a message and aborts, so a failed one never returns to its caller.
 * The search helper compares the board with a snapshot taken beforehand.
 */
#include "fuzz_common.h"

#include <cstdio>
#include <cstdlib>

#include "bitboard/bitboard.h"
#include "bitboard/zobrist.h"
#include "eval/eval.h"
#include "eval/kpk.h"
#include "core/psq.h"
#include "core/work.h"
#include "movegen/movegen.h"
#include "search/request.h"
#include "search/control.h"
#include "search/threads.h"
#include "search/tt.h"
#include "support/board_check.h"

void fuzz_init_engine() {
  static bool done = false;
  if (done) return;
  done = true;
  init_tables();
  tt_alloc(uint64_t(1) << 20);
}

void fuzz_require(bool ok, const char *what, const char *detail) {
  if (ok) return;
  fprintf(stderr, "fuzz check failed: %s %s\n", what, detail);
  // Unlike assert, this still stops the run in a build with NDEBUG.
  abort();
}

void fuzz_require_consistent(const Board *b, const char *what) {
  ::testing::AssertionResult r = board_consistent(b);
  // The message text belongs to r, so r has to outlive this call.
  fuzz_require(bool(r), what, r.message());
}

bool fuzz_is_legal(const Board *b, move m) {
  move list[MAX_MOVES];
  move *end = gen_moves(b, list);
  for (move *p = list; p < end; p++)
    if (*p == m) return true;
  return false;
}

void fuzz_tiny_search(Board *b, uint64_t node_budget) {
  BoardSnapshot before = take_snapshot(b);
  move list[MAX_MOVES];
  // gen_moves returns the end of the list, so an end equal to list means mate or stalemate.
  bool has_moves = gen_moves(b, list) != list;
  bool verbose = Control.verbose;
  void (*poll)() = Work.poll;
  Control.verbose = false;
  // With no poll hook the search cannot reach a caller's input handler; both globals are put back
  // right after think.
  Work.poll = nullptr;
  SearchRequest request;
  request.nodes = node_budget;
  move best = think(b, request);
  Control.verbose = verbose;
  Work.poll = poll;
  if (has_moves)
    fuzz_require(fuzz_is_legal(b, best), "search:", "the best move is not legal");
  else
    fuzz_require(best == NoMove, "search:", "a move where there is none");
  ::testing::AssertionResult r = board_restored(b, before);
  fuzz_require(bool(r), "search: board not restored:", r.message());
}
