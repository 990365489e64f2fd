// The whole set of 3- and 4-piece tables next to the project, when it is
// there: every file opens, and on random positions of every table each
// result is the best of its children's. Skipped on a machine without it.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "board/board.h"
#include "tablebase/probe.h"
#include "tablebase/catalog.h"
#include "tb_support.h"

namespace {

const char *const Tables[] = {
    "KBvK",   "KNvK",   "KPvK",   "KQvK",   "KRvK",   "KBBvK",  "KBNvK",  "KBPvK",  "KBvKB",
    "KBvKN",  "KBvKP",  "KNNvK",  "KNPvK",  "KNvKN",  "KNvKP",  "KPPvK",  "KPvKP",  "KQBvK",
    "KQNvK",  "KQPvK",  "KQQvK",  "KQRvK",  "KQvKB",  "KQvKN",  "KQvKP",  "KQvKQ",  "KQvKR",
    "KRBvK",  "KRNvK",  "KRPvK",  "KRRvK",  "KRvKB",  "KRvKN",  "KRvKP",  "KRvKR",
};

// A random legal placement of the material of a table, the side to move
// given; false when the one drawn is not legal.
bool random_position(Board *b, const std::string &name, bool black, std::mt19937 &rng) {
  char board[64];
  std::fill(board, board + 64, '1');
  bool second = false;
  for (char c : name) {
    if (c == 'v') {
      second = true;
      continue;
    }
    for (;;) {
      int s = int(rng() % 64);
      if (board[s] != '1' || (c == 'P' && (s < 8 || s >= 56))) continue;
      board[s] = second ? char(c - 'A' + 'a') : c;
      break;
    }
  }
  std::string fen;
  for (int r = 7; r >= 0; r--) {
    fen.append(board + 8 * r, 8);
    if (r) fen += '/';
  }
  fen += black ? " b - - 0 1" : " w - - 0 1";
  return load_fen(b, fen.c_str());
}

TEST(TablebaseSharedSet, EveryTableOpensAndEachResultIsTheBestOfItsChildren) {
  const std::string folder = tb_test::shared_folder();
  if (folder.empty()) GTEST_SKIP() << tb_test::shared_folder_missing();
  tb_open(folder, true);
  EXPECT_EQ(tb_summary().wdl, 35);
  EXPECT_EQ(tb_summary().dtz, 35);
  EXPECT_EQ(tb_summary().largest, 4);
  std::mt19937 rng(11);
  Board b;
  for (const char *table : Tables)
    for (int i = 0; i < 400;) {
      if (!random_position(&b, table, i % 2, rng)) continue;
      i++;
      SCOPED_TRACE(table);
      int wdl;
      ASSERT_TRUE(tb_probe_wdl(&b, &wdl));
      int best = tb_test::best_of_children(&b);
      char fen[100];
      write_fen(&b, fen);
      ASSERT_EQ(best, wdl) << fen;
    }
  tb_close();
}

}  // namespace
