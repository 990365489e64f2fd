// Known results of the test data's tables, as the tables' published probing
// code gives them: both sides to move, pawnless and with pawns, one and two
// lead pawns, a table whose kings alone fix the symmetry, mate, stalemate
// and en passant.
#include <gtest/gtest.h>

#include "board/board.h"
#include "support/board_check.h"
#include "tablebase/probe.h"
#include "tablebase/catalog.h"
#include "tb_support.h"

namespace {

class TablebaseProbe : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tb_open(tb_test::fixture_folder(), true); }
  static void TearDownTestSuite() { tb_close(); }
};

constexpr int NoDtz = 999;  // the DTZ table is not in the test data

struct Known {
  const char *fen;
  int wdl, dtz;
};

const Known KnownPositions[] = {
    {"4k3/8/8/8/8/8/8/4KQ2 w - - 0 1", 2, 15},
    {"4k3/8/8/8/8/8/8/4KQ2 b - - 0 1", -2, -18},
    {"8/8/8/8/8/8/k7/6KR w - - 0 1", 2, 17},
    {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", -2, -1},  // mated
    {"k7/8/1QK5/8/8/8/8/8 b - - 0 1", 0, 0},     // stalemate
    {"8/8/8/4k3/8/8/8/4KN2 w - - 0 1", 0, 0},
    {"8/8/8/8/8/8/8/K1k4B w - - 0 1", 0, 0},
    {"8/8/8/8/8/2k5/2p5/K7 w - - 0 1", -2, -2},  // black's pawn, white to move
    {"8/8/8/3k4/8/8/8/RR2K3 b - - 0 1", -2, NoDtz},
    {"8/8/8/8/3k4/8/2PP4/4K3 w - - 0 1", 2, 1},
    {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", 0, 0},
    // En passant wins where the table alone says loss or draw.
    {"8/8/8/8/Pp6/7k/4K3/8 b - a3 0 1", 2, 1},
    {"8/2K5/8/8/Pp6/5k2/8/8 b - a3 0 1", 2, 1},
    {"8/5k2/3K4/4pP2/8/8/8/8 w - e6 0 1", 2, 1},
    {"8/1K6/8/5kPp/8/8/8/8 w - h6 0 1", 0, 0},
};

TEST_F(TablebaseProbe, KnownPositionsHaveTheirResultAndDistance) {
  for (const Known &k : KnownPositions) {
    SCOPED_TRACE(k.fen);
    Board b;
    ASSERT_TRUE(load_fen(&b, k.fen));
    BoardSnapshot before = take_snapshot(&b);
    int wdl = 99, dtz = 99;
    ASSERT_TRUE(tb_probe_wdl(&b, &wdl));
    EXPECT_EQ(wdl, k.wdl);
    if (k.dtz == NoDtz) {
      EXPECT_FALSE(tb_probe_dtz(&b, &dtz));
    } else {
      ASSERT_TRUE(tb_probe_dtz(&b, &dtz));
      EXPECT_EQ(dtz, k.dtz);
    }
    // The probes play captures and undo them: the board is as it was.
    EXPECT_TRUE(board_restored(&b, before));
  }
}

TEST_F(TablebaseProbe, MissingTablesCastlingAndTooManyPiecesGiveNoResult) {
  const char *fens[] = {
      "8/8/8/3k4/8/8/8/QR2K3 w - - 0 1",       // KQRvK is not in the test data
      "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1",         // a castling right
      "4k3/8/8/8/8/8/3P4/RNB1K3 w - - 0 1",     // five pieces and more
      "3q4/8/8/3k4/8/8/8/KQ6 w - - 0 1",        // KQvKQ is missing
  };
  for (const char *fen : fens) {
    SCOPED_TRACE(fen);
    Board b;
    ASSERT_TRUE(load_fen(&b, fen));
    int v;
    EXPECT_FALSE(tb_probe_wdl(&b, &v));
    EXPECT_FALSE(tb_probe_dtz(&b, &v));
  }
}

// A board whose stack is nearly full (a long game, a deep search): the probe
// would push captures past its end; it gives no result instead, and below
// that it answers as ever.
TEST_F(TablebaseProbe, AFullGameStackGivesNoResultInsteadOfAnOverflow) {
  static Board b;
  ASSERT_TRUE(load_fen(&b, "8/8/8/1k6/3Pp3/8/8/4K3 w - - 0 1"));  // exd4 and dxe4 possible
  for (int i = 0; i < GAME_STACK - 3; i++) play(&b, NoMove);
  int v;
  EXPECT_FALSE(tb_probe_wdl(&b, &v));
  EXPECT_FALSE(tb_probe_dtz(&b, &v));
  EXPECT_EQ(game_ply(&b), GAME_STACK - 3);
  while (game_ply(&b) > GAME_STACK - 40) undo(&b);
  EXPECT_TRUE(tb_probe_wdl(&b, &v));
  EXPECT_TRUE(tb_probe_dtz(&b, &v));
}

TEST_F(TablebaseProbe, TheProbeableTestCountsPiecesAgainstTheLargestTable) {
  Board b;
  ASSERT_TRUE(load_fen(&b, "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1"));
  EXPECT_TRUE(tb_probeable(&b));
  ASSERT_TRUE(load_fen(&b, "8/8/8/2k5/3Pp3/8/8/3NK3 b - d3 0 1"));
  EXPECT_FALSE(tb_probeable(&b));
  ASSERT_TRUE(load_fen(&b, "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1"));
  EXPECT_FALSE(tb_probeable(&b));
}

// A position's result is the best of its children's: a child reached by a
// capture read from the smaller table, one reached by a quiet move (the
// fifty-move count then 1) from its distance.
TEST_F(TablebaseProbe, EachResultIsTheBestOfTheChildren) {
  const char *fens[] = {
      "4k3/8/8/8/8/8/8/4KQ2 b - - 0 1", "8/8/8/8/8/2k5/2p5/K7 w - - 0 1",
      "8/8/8/8/3k4/8/2PP4/4K3 b - - 0 1", "8/8/8/1k6/3Pp3/8/8/4K3 w - - 0 1",
      "8/8/3k4/3p4/8/3P4/3K4/8 w - - 0 1", "8/8/8/8/1k6/8/1p6/1K6 b - - 0 1",
  };
  for (const char *fen : fens) {
    SCOPED_TRACE(fen);
    Board b;
    ASSERT_TRUE(load_fen(&b, fen));
    int wdl;
    ASSERT_TRUE(tb_probe_wdl(&b, &wdl));
    int best = tb_test::best_of_children(&b);
    EXPECT_EQ(best, wdl);
  }
}

}  // namespace
