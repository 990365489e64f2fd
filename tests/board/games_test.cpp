// Whole games, checked field by field after every play and every undo.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "support/board_check.h"

namespace {

Board Bd;  // large: kept out of the test stacks

struct Game {
  const char *name, *fen, *moves, *final_fen;
};

const Game Games[] = {
    // Open game: white castles short, black long; en passant by white; a
    // promotion taken at once; a long run of captures on d1.
    {"open game", StartFen,
     "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5 e1g1 d7d6 c2c3 c8g4 d2d4 e5d4 c3d4 c5b6 b1c3 d8d7 c1e3 e8c8 "
     "d4d5 c6e5 f3e5 d6e5 h2h3 c7c5 d5c6 d7d1 f1d1 d8d1 a1d1 g4d1 c6b7 c8c7 b7b8q c7b8 e3b6 a7b6 "
     "c3d1 g8f6 f2f3 h8d8 g1f2 d8d2 f2e3 d2b2 d1b2",
     "1k6/5ppp/1p3n2/4p3/2B1P3/4KP1P/PN4P1/8 b - -"},
    // A pawn runs to a8 and takes the rook there; a bishop takes the rook on
    // h1; white castles long, black short.
    {"pawn raid", StartFen,
     "e2e4 d7d5 e4d5 g8f6 c2c4 c7c6 d5c6 e7e5 c6b7 f8d6 b7a8q e8g8 b1c3 c8b7 a8a7 b7g2 d2d3 g2h1 "
     "c1e3 b8c6 d1d2 c6a7 e1c1 e5e4 d3e4 f6e4 c3e4 h1e4 d2d6 d8d6 d1d6",
     "5rk1/n4ppp/3R4/8/2P1b3/4B3/PP3P1P/2K2BN1 b - -"},
    // En passant by black, a king walk that drops both rights, and a pawn
    // that takes a rook on g1 and becomes a knight with check.
    {"king hunt", StartFen, "g1f3 d7d5 g2g3 d5d4 e2e4 d4e3 f1c4 e3f2 e1e2 c8g4 h1g1 f2g1n e2f1 g4f3 d1f3",
     "rn1qkbnr/ppp1pppp/8/8/2B5/5QP1/PPPP3P/RNB2Kn1 b kq -"},
    // Both sides promote by taking a rook on its home square; black castles
    // with the one right left.
    {"promotion race", "r3k2r/1P6/8/8/8/8/6p1/R3K2R w KQkq -", "b7a8n g2h1q e1d2 e8g8 a1h1",
     "N4rk1/8/8/8/8/8/3K4/7R b - -"},
};

void PrintTo(const Game &g, std::ostream *os) { *os << g.name; }

class GameTest : public ::testing::TestWithParam<Game> {};

TEST_P(GameTest, EveryPlayAndUndoKeepsTheRecordExact) {
  const Game &g = GetParam();
  ASSERT_TRUE(load_fen(&Bd, g.fen));
  ASSERT_TRUE(board_consistent(&Bd));
  std::vector<BoardSnapshot> before;
  std::istringstream in(g.moves);
  for (std::string text; in >> text;) {
    SCOPED_TRACE(text);
    move m = coord_move(&Bd, text.c_str());
    const int us = Bd.turn;
    ASSERT_TRUE(Bd.all_bb[us] & Bit[m.fsq]) << "no piece of the side to move on the from-square";
    ASSERT_FALSE(Bd.all_bb[us] & Bit[m.tsq]);
    before.push_back(take_snapshot(&Bd));
    play(&Bd, m);
    ASSERT_TRUE(board_consistent(&Bd));
    ASSERT_EQ(Bd.piece_on[m.tsq], m.promotion != NO_PIECE ? int(m.promotion) : before.back().piece_on[m.fsq]);
    ASSERT_EQ(Bd.piece_on[m.fsq], NO_PIECE);
    ASSERT_FALSE(Bd.st->attacks[Bd.turn][NO_PIECE] & Bd.piece_bb[us][KING]) << "the move left its own king in check";
    // Take it back at once, then play it again.
    undo(&Bd);
    ASSERT_TRUE(board_restored(&Bd, before.back()));
    play(&Bd, m);
    ASSERT_TRUE(board_consistent(&Bd));
  }
  char fen[82];
  write_fen(&Bd, fen);
  EXPECT_STREQ(fen, g.final_fen);
  while (!before.empty()) {
    undo(&Bd);
    ASSERT_TRUE(board_restored(&Bd, before.back())) << "undo back to ply " << before.size() - 1;
    ASSERT_TRUE(board_consistent(&Bd));
    before.pop_back();
  }
  EXPECT_EQ(Bd.st, Bd.game_stack);
}

INSTANTIATE_TEST_SUITE_P(RealGames, GameTest, ::testing::ValuesIn(Games),
                         [](const ::testing::TestParamInfo<Game> &info) {
                           std::string n = info.param.name;
                           for (char &c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

}  // namespace
