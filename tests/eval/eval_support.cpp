/*
 * Gives the evaluation tests one static board and one pawn table. Each load overwrites the
 * position behind every pointer returned earlier, while pawn entries stay from test to test.
 * Scores and reports become strings for direct comparison.
 */
#include "eval/eval.h"
#include "eval_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <sstream>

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
  // Pushes out text already buffered, so that the capture holds only what print_eval writes.
  fflush(stdout);
  testing::internal::CaptureStdout();
  print_eval(b, &TestPawns);
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

std::string mirror_fen(const std::string &fen) {
  std::istringstream in(fen);
  std::string placement, side, castling, ep;
  in >> placement >> side >> castling >> ep;
  std::string ranks[8], out;
  std::istringstream pr(placement);
  for (int i = 0; i < 8; i++) std::getline(pr, ranks[i], '/');
  for (int i = 7; i >= 0; i--) {
    // Digits have no case, so the empty-square counts pass through unchanged.
    for (char &ch : ranks[i]) ch = isupper(ch) ? char(tolower(ch)) : char(toupper(ch));
    out += ranks[i] + (i ? "/" : "");
  }
  out += side == "w" ? " b " : " w ";
  if (castling == "-") {
    out += "-";
  } else {
    // Testing in fixed order keeps the rights in KQkq order after the swap: "Qkq" becomes "KQq".
    for (char want : std::string("KQkq")) {
      char from = isupper(want) ? char(tolower(want)) : char(toupper(want));
      if (castling.find(from) != std::string::npos) out += want;
    }
  }
  // The file stays and the rank r becomes 9 - r, so d6 gives d3.
  if (ep == "-") out += " -";
  else out += std::string(" ") + ep[0] + char('1' + '8' - ep[1]);
  // The input's move counters are dropped.
  return out + " 0 1";
}
