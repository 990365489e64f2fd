// Telling checks before the move is played, and the quiet checking moves.
#include "movegen_helpers.h"

using namespace mg_test;

namespace {

TEST(IsCheck, NamedCases) {
  struct Case {
    const char *fen;
    const char *move;
    int expected;
  } cases[] = {
      // The knight uncovers the rook; on e6 it would also check, but the
      // discovered check is the answer.
      {"3k4/8/8/8/3N4/8/8/3RK3 w - - 0 1", "d4e6", 2},
      {"3k4/8/8/8/3N4/8/8/3RK3 w - - 0 1", "d4f3", 2},
      {"3k4/8/8/8/3B4/8/8/3RK3 w - - 0 1", "d4e5", 2},
      // Moving along the line uncovers nothing.
      {"3k4/8/8/8/8/3P4/8/3RK3 w - - 0 1", "d3d4", 0},
      // Castling: the rook lands on f1 and sees the king on f8.
      {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 1},
      {"5k2/8/8/8/8/8/5P2/4K2R w K - 0 1", "e1g1", 0},
      {"5k2/8/5n2/8/8/8/8/4K2R w K - 0 1", "e1g1", 0},
      {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", 1},
      {"2k5/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", 0},
      // Promotions check with the new piece; the rook looks back through the
      // square the pawn left.
      {"8/4P3/8/8/8/4k3/8/K7 w - - 0 1", "e7e8r", 1},
      {"8/4P3/8/8/8/4k3/8/K7 w - - 0 1", "e7e8b", 0},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", 1},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", 0},
      {"8/4P3/3k4/8/8/8/8/4K3 w - - 0 1", "e7e8n", 1},
      {"8/4P3/3k4/8/8/8/8/4K3 w - - 0 1", "e7e8q", 0},
      // En passant uncovering the rook along the rank.
      {"8/8/8/R2pP2k/8/8/8/4K3 w - d6 0 1", "e5d6", 2},
      {"8/8/8/R1npP2k/8/8/8/4K3 w - d6 0 1", "e5d6", 0},
      // The capturing pawn itself may check.
      {"8/8/2k5/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 0},
      {"8/2k5/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 1},
      // A quiet pawn push that attacks the king.
      {"8/8/3k4/8/4P3/8/8/4K3 w - - 0 1", "e4e5", 1},
      // A king stepping off the line between its rook and the enemy king.
      {"3k4/8/8/8/3K4/8/8/3R4 w - - 0 1", "d4e4", 2},
      {"3k4/8/8/8/3K4/8/8/3R4 w - - 0 1", "d4d3", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    ASSERT_TRUE(load(c.fen));
    move m = parse(c.move);
    std::vector<move> legal = legal_moves(&board());
    ASSERT_NE(std::find(legal.begin(), legal.end(), m), legal.end()) << "not legal";
    EXPECT_EQ(is_check(&board(), m), c.expected);
  }
}

TEST(IsCheck, EveryMoveOfTheBlockingKnightUncoversTheRook) {
  ASSERT_TRUE(load("3k4/8/8/8/3N4/8/8/3RK3 w - - 0 1"));
  int knight_moves = 0;
  for (move m : legal_moves(&board())) {
    if (m.fsq != D4) continue;
    knight_moves++;
    EXPECT_EQ(is_check(&board(), m), 2) << text(m);
  }
  EXPECT_EQ(knight_moves, 8);
}

Moves quiet_checks() {
  move list[MAX_MOVES];
  return texts(list, gen_quiet_checks(&board(), list));
}

TEST(GenQuietChecks, KindsInOrderQuietOnly) {
  // Knight, bishop, rook, queen in that order (the queen on d1 comes after the
  // rook on e1). Bxh7 would check but is a capture; the checking push f6f7 is
  // a pawn move: neither is listed.
  ASSERT_TRUE(load("6k1/7p/5P2/8/6N1/8/8/1B1QR2K w - - 0 1"));
  EXPECT_EQ(quiet_checks(), (Moves{"g4h6", "b1a2", "e1e8", "d1b3", "d1d5", "d1d8"}));
  EXPECT_EQ(is_check(&board(), parse("f6f7")), 1);
  EXPECT_EQ(is_check(&board(), parse("b1h7")), 1);
}

TEST(GenQuietChecks, DiscoveredChecksAndPins) {
  struct Case {
    const char *fen;
    Moves moves;
  } cases[] = {
      // The knight on d4 blocks the rook: every quiet knight move checks; the
      // capture on c6 does not count.
      {"3k4/8/2p5/8/3N4/8/8/3RK3 w - - 0 1",
       {"d4c2", "d4e2", "d4b3", "d4f3", "d4b5", "d4f5", "d4e6"}},
      // The bishop on d4 blocks the rook: it checks from every square off the
      // d-file; then the rook, which checks only along the d-file, is blocked.
      {"3k4/8/8/8/3B4/8/8/3RK3 w - - 0 1",
       {"d4a1", "d4g1", "d4b2", "d4f2", "d4c3", "d4e3", "d4c5", "d4e5", "d4b6", "d4f6",
        "d4a7", "d4g7", "d4h8"}},
      // A pinned knight yields nothing, though d4 and e5 would check.
      {"8/8/2k5/8/4b3/5N2/6K1/8 w - - 0 1", {}},
      // A pinned rook checks only along its pin line: e5, not h4.
      {"4r3/8/8/7k/4R3/8/8/4K3 w - - 0 1", {"e4e5"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(load(c.fen));
    EXPECT_EQ(quiet_checks(), c.moves);
  }
}

}  // namespace
