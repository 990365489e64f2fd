/*
 * Checks three grounds for a draw in board_is_draw: a repeated position, the fifty-move count and
 * too little material. The tests load a position, play moves on the shared board and read rule50,
 * which starts at 0 on loading, grows by one per quiet ply and returns to 0 on a pawn move.
 */
#include <gtest/gtest.h>

#include "board/board.h"
#include "support/board_check.h"

namespace {

Board Bd;  // large: kept out of the test stacks

void play_text(const char *text) { play(&Bd, coord_move(&Bd, text)); }

TEST(Draw, RepetitionAfterFourKnightMoves) {
  ASSERT_TRUE(load_fen(&Bd, StartFen));
  const char *moves[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (const char *m : moves) {
    EXPECT_FALSE(board_is_draw(&Bd)) << m;
    play_text(m);
  }
  EXPECT_EQ(Bd.st->rule50, 4);
  // One earlier occurrence is enough: the loaded position is the first and this is the second.
  EXPECT_TRUE(board_is_draw(&Bd));
  undo(&Bd);
  EXPECT_FALSE(board_is_draw(&Bd));
}

// The repetition key leaves castling rights out.
TEST(Draw, RepetitionIgnoresLostCastlingRights) {
  ASSERT_TRUE(load_fen(&Bd, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -"));
  const char *moves[] = {"e1f1", "e8f8", "f1e1", "f8e8"};
  for (const char *m : moves) play_text(m);
  EXPECT_EQ(Bd.st->crights, 0);
  EXPECT_TRUE(board_is_draw(&Bd));
}

// A pawn move starts the window again: the earlier positions cannot recur.
TEST(Draw, PawnMoveClosesTheWindow) {
  ASSERT_TRUE(load_fen(&Bd, "4k3/8/8/8/8/8/P7/4K3 w - -"));
  const char *moves[] = {"e1d1", "e8d8", "d1e1", "d8e8", "a2a3", "e8d8", "e1d1", "d8e8"};
  for (const char *m : moves) play_text(m);
  // The kings stand on D1 and E8 with the pawn on A3, which has not occurred before. The next
  // move, d1e1, brings back the position right after a2a3, so that position is inside the window.
  EXPECT_EQ(Bd.st->rule50, 3);
  EXPECT_FALSE(board_is_draw(&Bd));
  play_text("d1e1");
  EXPECT_TRUE(board_is_draw(&Bd));
}

// White's rook walks to a new square every move, so no position repeats;
// Black passes. The fifty-move rule then decides at 100 plies.
TEST(Draw, FiftyMoveRuleAtOneHundredPlies) {
  ASSERT_TRUE(load_fen(&Bd, "k1K5/P7/8/8/8/8/8/7R w - -"));
  int path[64], n = 0;
  // The path snakes from H1 along rank 1 and back along rank 2, so each step is one square. Ranks
  // 1 to 7 without A7 give 55 squares; 50 moves need 51.
  for (int r = 0; r < 7; r++)
    for (int i = 0; i < 8; i++) {
      int f = r % 2 == 0 ? 7 - i : i;
      if (r == 6 && f == 0) continue;  // a7 holds the pawn
      path[n++] = r * 8 + f;
    }
  ASSERT_GE(n, 51);
  for (int i = 1; i <= 50; i++) {
    play(&Bd, make_move(path[i - 1], path[i]));
    ASSERT_TRUE(board_consistent(&Bd)) << i;
    EXPECT_EQ(Bd.st->rule50, 2 * i - 1);
    EXPECT_FALSE(board_is_draw(&Bd)) << "ply " << Bd.st->rule50;
    // A pass counts as a ply too, so rule50 is 2 * i here and reaches 100 at i = 50.
    play(&Bd, NoMove);
    EXPECT_EQ(board_is_draw(&Bd), Bd.st->rule50 >= 100) << "ply " << Bd.st->rule50;
  }
  EXPECT_EQ(Bd.st->rule50, 100);
  undo(&Bd);
  EXPECT_EQ(Bd.st->rule50, 99);
  EXPECT_FALSE(board_is_draw(&Bd));
}

TEST(Draw, InsufficientMaterial) {
  // A draw needs a board without pawns, rooks and queens and at most one bishop or knight a side,
  // so two knights against a bare king do not count.
  struct Case {
    const char *fen;
    bool draw;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w - -", true},
      {"4k3/8/8/8/8/8/8/4KB2 w - -", true},
      {"4k3/8/8/8/8/8/8/4KN2 b - -", true},
      {"4kb2/8/8/8/8/8/8/4KN2 w - -", true},
      {"4kn2/8/8/8/8/8/8/4KN2 w - -", true},
      {"4k3/8/8/8/8/8/8/3NKN2 w - -", false},
      {"4k3/8/8/8/8/8/8/3BKN2 w - -", false},
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", false},
      {"4k3/4p3/8/8/8/8/8/4KB2 w - -", false},
      {"4k3/8/8/8/8/8/8/4KR2 w - -", false},
      {"4k3/8/8/8/8/8/8/4KQ2 w - -", false},
      {"3rk3/8/8/8/8/8/8/4KB2 w - -", false},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(load_fen(&Bd, c.fen)) << c.fen;
    EXPECT_EQ(board_is_draw(&Bd), c.draw) << c.fen;
  }
}

}  // namespace
