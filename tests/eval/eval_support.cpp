/*
 * Gives the evaluation tests one board and one pawn table to share, and turns scores into text
 * they can compare. Each load overwrites the same board, so a pointer from an earlier call then
 * shows the new position.
 */
#include "eval/eval.h"
#include "eval_support.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "eval/kpk.h"
#include "eval/pawns.h"

namespace {
Board TestBoard;
PawnTable TestPawns;
}

PawnTable *test_pawns() { return &TestPawns; }

void pawn_terms(const Board *b, PhaseScore *s) { eval_pawns(b, &TestPawns, s); }

int eval_of(const Board *b) { return calc_eval(b, &TestPawns); }

void init_eval_tables() {
  init_tables();
}

Board *load(const char *fen) {
  init_eval_tables();
  EXPECT_TRUE(load_fen(&TestBoard, fen)) << fen;
  return &TestBoard;
}

std::string terms(const PhaseScore &s) {
  char buf[64];
  snprintf(buf, sizeof buf, "W(%d, %d) B(%d, %d)", s.op[WHITE], s.eg[WHITE], s.op[BLACK], s.eg[BLACK]);
  return buf;
}

std::string term(void (*fn)(const Board *, PhaseScore *), const Board *b) {
  PhaseScore s{};
  fn(b, &s);
  return terms(s);
}

std::string report(const Board *b) {
  // Flushed first so that text already buffered does not end up in the captured report.
  fflush(stdout);
  testing::internal::CaptureStdout();
  print_eval(b, &TestPawns);
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}
