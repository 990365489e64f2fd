// The root's ranking with the game behind it: a side the tables say is
// winning keeps to moves that bring back no position of the game, unless
// every winning move does.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "board/board.h"
#include "movegen/movegen.h"
#include "movegen/notation.h"
#include "tablebase/probe.h"
#include "tablebase/root.h"
#include "tablebase/tables.h"
#include "tb_support.h"

namespace {

Board Game;  // large: kept out of the test stacks

// The FEN, then the line's moves played on Game.
void set_up(const char *fen, const char *line) {
  ASSERT_TRUE(load_fen(&Game, fen));
  std::istringstream words(line);
  for (std::string w; words >> w;) {
    move m = text_to_move(&Game, w, Coordinates);
    ASSERT_FALSE(m == NoMove) << w;
    play(&Game, m);
  }
}

// The moves the ranking keeps, in coordinates; "none" when it cannot tell.
std::vector<std::string> kept_moves(TbRootRank *rank) {
  move list[MAX_MOVES];
  int n = int(gen_moves(&Game, list) - list);
  int k = tb_rank_root(&Game, list, n, true, rank);
  if (k < 0) return {"none"};
  std::vector<std::string> out;
  for (int i = 0; i < k; i++) {
    char text[6];
    move_to_string(list[i], text);
    out.push_back(text);
  }
  return out;
}

struct RepeatCase {
  const char *fen, *line;
  const char *move;  // a winning move of the root
  bool kept;
};

void check(const RepeatCase &c) {
  SCOPED_TRACE(std::string(c.fen) + " moves " + c.line + ": " + c.move);
  set_up(c.fen, c.line);
  TbRootRank rank;
  std::vector<std::string> kept = kept_moves(&rank);
  EXPECT_EQ(rank.result, TB_WIN);
  EXPECT_EQ(std::find(kept.begin(), kept.end(), c.move) != kept.end(), c.kept)
      << ::testing::PrintToString(kept);
}

class TablebaseRoot : public ::testing::Test {
 protected:
  void TearDown() override { tb_close(); }
};

// Rook against king: after Kf2 Ka3 Kg1 Ka2 the king's step to f2 would
// bring back the position after the first move; another win is there.
TEST_F(TablebaseRoot, AWinDoesNotRepeatAPositionOfTheGame) {
  tb_test::open_output(tb_test::fixture_folder());
  const char *krk = "8/8/8/8/8/8/k7/6KR w - - 0 1";
  const RepeatCase cases[] = {
      {krk, "", "g1f2", true},
      {krk, "g1f2 a2a3 f2g1 a3a2", "g1f2", false},
      {krk, "g1f2 a2a3 f2g1 a3a2", "h1h3", true},
      // Twice round: the step would repeat the position a third time.
      {krk, "g1f2 a2a3 f2g1 a3a2 g1f2 a2a3 f2g1 a3a2", "g1f2", false},
      // The rook's way round comes back to the start: the steps that would
      // bring back a position after it are left out, the first one is not.
      {krk, "h1h3 a2b2 h3h1 b2a2", "h1h3", false},
      {krk, "h1h3 a2b2 h3h1 b2a2", "g1f2", true},
  };
  for (const RepeatCase &c : cases) check(c);
}

// The rook and king against knight of a game where the engine let the
// defender claim a repetition: after Kb5 the only winning move at the start
// comes back, and is kept, since every winning move repeats.
TEST_F(TablebaseRoot, WhenEveryWinRepeatsTheyAreAllKept) {
  std::string folder = tb_test::shared_folder();
  if (folder.empty()) GTEST_SKIP() << tb_test::shared_folder_missing();
  tb_test::open_output(folder);
  const char *krkn = "8/K7/8/6r1/k1N5/8/8/8 b - - 0 1";
  const RepeatCase cases[] = {
      {krkn, "a4b5 a7b8 g5g6 b8a8 g6g5 a8b8", "g5g6", false},
      {krkn, "a4b5 a7b8 g5g6 b8a8 g6g5 a8b8", "g5g7", true},
      {krkn, "a4b5 c4d2 b5a4 d2c4", "a4b5", true},
  };
  for (const RepeatCase &c : cases) check(c);
}

}  // namespace
