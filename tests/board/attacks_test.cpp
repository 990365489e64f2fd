/*
 * Checks the attack data that the board keeps in its current state record: pinned pieces,
 * candidates for discovered check, checkers, and attack sets by colour and piece. Each test loads
 * its own position into the shared board, so the tests do not depend on one another. Some then
 * play a move and compare the updated record with what the new position demands.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "board/board.h"
#include "support/board_check.h"

namespace {

Board Bd;  // large: kept out of the test stacks

bitboard set_of(std::initializer_list<int> squares) {
  bitboard b = 0;
  for (int s : squares) b |= Bit[s];
  return b;
}

TEST(HiddenCheckers, PinsAndDiscoveredCheckCandidates) {
  // With find_pins set, the wanted pieces are those of the given colour that alone shield their
  // own king from an enemy slider; without it, those that alone block their own slider from the
  // enemy king. A second blocker on the line, as E4 and E2 in the second row, empties the result.
  struct Case {
    const char *fen;
    bool find_pins;
    int colour;
    bitboard want;
  } cases[] = {
      // Own slider behind a blocker, aimed at the enemy king.
      {"4k3/8/8/8/4B3/8/8/4RK2 w - -", false, WHITE, set_of({E4})},
      {"4k3/8/8/8/4B3/8/4P3/4RK2 w - -", false, WHITE, 0},
      {"7k/8/8/8/3N4/8/1B6/K7 w - -", false, WHITE, set_of({D4})},
      {"7k/8/8/8/3n4/8/1B6/K7 w - -", false, WHITE, 0},
      // Enemy slider, own blocker, own king.
      {"4K3/8/8/8/4N3/8/8/4r2k w - -", true, WHITE, set_of({E4})},
      {"4K3/8/4P3/8/4N3/8/8/4r2k w - -", true, WHITE, 0},
      {"4K3/8/8/8/4n3/8/8/4r2k w - -", true, WHITE, 0},
      {"4K3/8/8/8/8/8/8/4r2k w - -", true, WHITE, 0},
      {"7k/8/5b2/8/3R4/8/1K6/8 w - -", true, WHITE, set_of({D4})},
      {"7k/8/5r2/8/3R4/8/1K6/8 w - -", true, WHITE, 0},
      {"q3k3/1P6/8/8/8/8/8/7K w - -", true, WHITE, set_of({B7})},
      {"k2q4/8/8/8/8/8/3P4/2QKR2r w - -", true, WHITE, set_of({D2, E1})},
      {"k2q4/8/8/8/8/8/3P4/2QKR2r b - -", false, BLACK, 0},
      {"k7/1p6/8/3Q4/8/8/8/4K3 b - -", true, BLACK, set_of({B7})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(load_fen(&Bd, c.fen));
    EXPECT_EQ(hidden_checkers(&Bd, c.find_pins, c.colour), c.want);
    EXPECT_TRUE(board_consistent(&Bd));
    // The record holds these sets for the side to move, so a row asking for the other colour would
    // test the function alone.
    if (c.colour == Bd.turn) {
      EXPECT_EQ(c.find_pins ? Bd.st->pinned : Bd.st->dcheckers, c.want);
    }
  }
}

TEST(Checkers, SingleAndDoubleChecks) {
  struct Case {
    const char *fen;
    bitboard want;
  } cases[] = {
      {"4k3/8/3N4/8/8/8/8/4R1K1 b - -", set_of({D6, E1})},
      {"4k3/3P4/8/8/8/8/8/6K1 b - -", set_of({D7})},
      {"4k3/5P2/8/8/8/8/8/6K1 b - -", set_of({F7})},
      {"4k3/4P3/8/8/8/8/8/6K1 b - -", 0},
      {"4k3/8/8/8/Q7/8/8/6K1 b - -", set_of({A4})},
      {"4k3/8/8/8/Q7/8/8/4R1K1 b - -", set_of({A4, E1})},
      {"8/8/8/8/8/2n5/8/K6k w - -", 0},
      {"8/8/8/8/8/1n6/8/K6k w - -", set_of({B3})},
      {"8/8/8/8/8/8/1p6/K6k w - -", set_of({B2})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(load_fen(&Bd, c.fen));
    EXPECT_EQ(Bd.st->checkers, c.want);
    EXPECT_EQ(calc_checkers(&Bd, Bd.turn), c.want);
  }
}

TEST(Checkers, DiscoveredDoubleCheckAfterAMove) {
  ASSERT_TRUE(load_fen(&Bd, "4k3/8/8/8/4N3/8/8/4R1K1 w - -"));
  EXPECT_EQ(Bd.st->dcheckers, set_of({E4}));
  // Leaving the e-file opens the rook's line to E8, while the knight itself attacks E8 from F6.
  play(&Bd, coord_move(&Bd, "e4f6"));
  EXPECT_EQ(Bd.st->checkers, set_of({F6, E1}));
  EXPECT_TRUE(board_consistent(&Bd));
}

TEST(Attacks, KnightSetsFollowCaptures) {
  ASSERT_TRUE(load_fen(&Bd, "4k3/8/8/3n4/8/4N3/8/1N2K3 w - -"));
  EXPECT_EQ(Bd.st->attacks[WHITE][KNIGHT], NAttacks[E3] | NAttacks[B1]);
  EXPECT_EQ(Bd.st->attacks[BLACK][KNIGHT], NAttacks[D5]);
  play(&Bd, coord_move(&Bd, "e3d5"));
  EXPECT_EQ(Bd.st->attacks[BLACK][KNIGHT], 0u);
  // C3 is reached from both D5 and B1, so one knight's squares cannot simply be taken out of the
  // set when it moves.
  EXPECT_EQ(Bd.st->attacks[WHITE][KNIGHT], NAttacks[D5] | NAttacks[B1]);
  EXPECT_TRUE(board_consistent(&Bd));
}

TEST(Attacks, QueenEntryUnitesBothLines) {
  ASSERT_TRUE(load_fen(&Bd, "4k3/8/8/8/3Q4/8/8/4K3 b - -"));
  // Neither king stands on a line through D4, so the queen reaches as far as on an empty board.
  EXPECT_EQ(Bd.st->attacks[WHITE][QUEEN], RPseudoAttacks[D4] | BPseudoAttacks[D4]);
  EXPECT_EQ(Bd.st->attacks[WHITE][ROOK] | Bd.st->attacks[WHITE][BISHOP], 0u);
  // With Black to move, attacked is White's union, kept in the NO_PIECE slot.
  EXPECT_EQ(Bd.st->attacked, Bd.st->attacks[WHITE][NO_PIECE]);
  // Pawn attacks do not wrap round the board edge.
  ASSERT_TRUE(load_fen(&Bd, "4k3/p6p/8/8/8/8/P6P/4K3 w - -"));
  EXPECT_EQ(Bd.st->attacks[WHITE][PAWN], set_of({B3, G3}));
  EXPECT_EQ(Bd.st->attacks[BLACK][PAWN], set_of({B6, G6}));
}

}  // namespace
