// Each evaluation term on small positions that isolate its rules.
#include <gtest/gtest.h>

#include "eval_support.h"

namespace {

struct TermCase {
  const char *what;
  const char *fen;
  const char *expected;  // W(op, eg) B(op, eg) of the term alone
};

std::string case_name(const testing::TestParamInfo<TermCase> &i) { return std::to_string(i.index); }

const TermCase PawnCases[] = {
    // d5: isolated, open, passed (q 3); f2-h2 chained; factor 3 ahead.
    {"isolated passer and a chain", "6k1/5ppp/8/3P4/8/8/5PPP/R5K1 w - - 0 1", "W(43, 26) B(15, 0)"},
    {"the same, colours mirrored", "r5k1/5ppp/8/8/3p4/8/5PPP/6K1 b - - 0 1", "W(15, 0) B(43, 26)"},
    // 28 and 56 from the cache, 700 because the bare king is too far.
    {"unstoppable a-pawn", "7k/8/8/P7/8/8/8/K7 w - - 0 1", "W(28, 756) B(0, 0)"},
    // The king in front catches the pawn with either side to move.
    {"king in front, white to move", "4k3/8/8/4P3/8/8/8/4K3 w - - 0 1", "W(32, 14) B(0, 0)"},
    {"king in front, black to move", "4k3/8/8/4P3/8/8/8/4K3 b - - 0 1", "W(32, 14) B(0, 0)"},
    // e4 is doubled and isolated behind e5, never open nor passed.
    {"doubled pawns", "4k3/8/8/4P3/4P3/8/8/4K3 w - - 0 1", "W(12, -26) B(0, 0)"},
    // q 5: stop on the last rank, so no second king-distance term.
    {"pawn on the seventh", "k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "W(140, 1004) B(0, 0)"},
    // d4 is a candidate (one enemy pawn in its span); c6 isolated and blocked.
    {"candidate pawn", "6k1/8/2p5/8/2PP4/8/8/6K1 w - - 0 1", "W(10, 9) B(-10, -20)"},
    // c3 backward and open; d4 passed and chained; b5 isolated and open.
    {"backward pawn", "6k1/8/8/1p6/3P4/2P5/8/6K1 w - - 0 1", "W(5, 25) B(-20, -20)"},
};

class PawnTerm : public testing::TestWithParam<TermCase> {};
TEST_P(PawnTerm, Scores) { EXPECT_EQ(term(pawn_terms, load(GetParam().fen)), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Examples, PawnTerm, testing::ValuesIn(PawnCases), case_name);

const TermCase PieceCases[] = {
    {"two rooks on the seventh", "7k/RR6/8/8/8/8/PP6/6K1 w - - 0 1", "W(40, 80) B(0, 0)"},
    {"seventh without king or pawns there", "8/RR4k1/8/8/8/8/PP6/6K1 b - - 0 1", "W(0, 0) B(0, 0)"},
    {"rook shut in", "6k1/8/8/8/8/8/6PP/6KR w - - 0 1", "W(-30, 0) B(0, 0)"},
    {"shut in on an open file", "6k1/8/8/8/8/8/6P1/6KR w - - 0 1", "W(1, 8) B(0, 0)"},
    {"king on e1 shuts nothing in", "4k3/8/8/8/8/8/7P/4K2R w - - 0 1", "W(0, 0) B(0, 0)"},
    {"only the back rank shuts in", "6k1/8/8/8/8/8/R5PP/6K1 w - - 0 1", "W(16, 8) B(0, 0)"},
    {"black rook shut in", "rk6/p7/8/8/8/8/8/4K3 w - - 0 1", "W(0, 0) B(-30, 0)"},
    {"black rook off the back rank", "1k6/7r/8/8/8/8/7P/4K3 w - - 0 1", "W(0, 0) B(8, 4)"},
    {"open file with the king on it", "4k3/8/8/8/8/8/8/4R1K1 b - - 0 1", "W(24, 12) B(0, 0)"},
    {"half-open file with the king on it", "4k3/4p3/8/8/8/8/8/4R1K1 w - - 0 1", "W(12, 6) B(0, 0)"},
    {"defended knight outpost", "4k3/8/8/3N4/4P3/8/8/4K3 w - - 0 1", "W(5, 5) B(0, 0)"},
    {"trapped knight", "N2k4/p7/8/8/8/8/8/4K3 w - - 0 1", "W(-100, 0) B(0, 0)"},
    {"trapped bishop", "4k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1", "W(-100, 0) B(0, 0)"},
    {"bishop behind an undefended pawn", "4k3/B7/1p6/8/8/8/8/4K3 w - - 0 1", "W(0, 0) B(0, 0)"},
};

class PieceTerm : public testing::TestWithParam<TermCase> {};
TEST_P(PieceTerm, Scores) { EXPECT_EQ(term(eval_pieces, load(GetParam().fen)), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Examples, PieceTerm, testing::ValuesIn(PieceCases), case_name);

const TermCase MobilityCases[] = {
    {"centralised knight", "4k3/8/8/8/4N3/8/8/4K3 w - - 0 1", "W(20, 20) B(0, 0)"},
    {"knight in the corner", "4k3/8/8/8/8/8/8/N3K3 w - - 0 1", "W(-4, -4) B(0, 0)"},
    {"rook on an empty board", "7k/8/8/8/8/8/7K/R7 w - - 0 1", "W(18, 36) B(0, 0)"},
    {"queen in the corner", "7k/8/8/8/8/8/6K1/Q7 b - - 0 1", "W(12, 24) B(0, 0)"},
    // Each rook sees through the other.
    {"doubled rooks", "7k/8/8/8/8/8/R7/R6K w - - 0 1", "W(36, 72) B(0, 0)"},
};

class MobilityTerm : public testing::TestWithParam<TermCase> {};
TEST_P(MobilityTerm, Scores) { EXPECT_EQ(term(eval_mobility, load(GetParam().fen)), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Examples, MobilityTerm, testing::ValuesIn(MobilityCases), case_name);

const TermCase SafetyCases[] = {
    {"full shield on g1", "6k1/5ppp/8/8/8/8/5PPP/6K1 w - - 0 1", "W(0, 0) B(0, 0)"},
    {"no shield on g1", "6k1/5ppp/8/8/8/8/8/6K1 w - - 0 1", "W(-27, 0) B(0, 0)"},
    {"no shield on e1", "6k1/5ppp/8/8/8/8/8/4K3 w - - 0 1", "W(-45, 0) B(0, 0)"},
    {"king in the centre", "6k1/5ppp/8/8/4K3/8/8/8 w - - 0 1", "W(-54, 0) B(0, 0)"},
    // Knight on f2 and h2, queen on h2 by file and f2 by diagonal.
    {"queen and knight", "6k1/5ppp/8/8/6nq/8/5PPP/6K1 w - - 0 1", "W(-52, 0) B(0, 0)"},
    {"queen and knight, f2 covered", "6k1/5ppp/8/8/6nq/8/5PPP/5RK1 w - - 0 1", "W(-26, 0) B(0, 0)"},
    // Both rooks count for g2, the rear one through the front one.
    {"doubled rooks on the open file", "6k1/6r1/6r1/8/8/8/5P1P/6K1 w - - 0 1", "W(-33, 0) B(-27, 0)"},
    // The h3 pawn attacks the zone square g2.
    {"storming pawn", "6k1/5ppp/8/8/8/7p/5PPP/6K1 w - - 0 1", "W(-2, 0) B(0, 0)"},
};

class SafetyTerm : public testing::TestWithParam<TermCase> {};
TEST_P(SafetyTerm, Scores) { EXPECT_EQ(term(eval_safety, load(GetParam().fen)), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Examples, SafetyTerm, testing::ValuesIn(SafetyCases), case_name);

const TermCase HangingCases[] = {
    {"king in check", "4r1k1/8/8/8/8/8/8/4K3 w - - 0 1", "W(-5, -10) B(0, 0)"},
    {"knight hit by a pawn", "4k3/8/3p4/4N3/3P4/8/8/4K3 w - - 0 1", "W(-15, -20) B(0, 0)"},
    {"knight held by a pawn", "4r1k1/8/8/4N3/3P4/8/8/6K1 w - - 0 1", "W(0, 0) B(0, 0)"},
};

class HangingTerm : public testing::TestWithParam<TermCase> {};
TEST_P(HangingTerm, Scores) { EXPECT_EQ(term(eval_hanging, load(GetParam().fen)), GetParam().expected); }
INSTANTIATE_TEST_SUITE_P(Examples, HangingTerm, testing::ValuesIn(HangingCases), case_name);

TEST(KingDistanceToSafety, CountsToTheNearerCastledSquare) {
  init_eval_tables();
  struct { int colour, square, distance; } cases[] = {
      {WHITE, E1, 2}, {WHITE, G1, 0}, {WHITE, E8, 7}, {BLACK, E8, 2}, {BLACK, B8, 0}, {BLACK, E1, 7},
  };
  for (auto &c : cases) EXPECT_EQ(KingDistanceToSafety[c.colour][c.square], c.distance) << c.square;
}

}  // namespace
