// Recognised draws and drawish endings, and what the driver makes of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "eval_support.h"

namespace {

struct DrawishCase {
  const char *what;
  const char *fen;
  int expected;  // 0 normal, 1 drawish without pawns, 2 KPK draw
};

// The pawnless rows lie on both sides of the line between drawish and normal: two knights against
// a bare king give 1, but two bishops, or bishop and knight, give 0. The lone-pawn rows come in
// both colours, because a black pawn has to be turned round before the white-pawn bitbase can
// answer.
const DrawishCase DrawishCases[] = {
    {"bare kings", "8/8/8/8/8/4k3/8/3K4 w - - 0 1", 1},
    {"knight against king", "8/8/8/8/8/4k3/8/3KN3 w - - 0 1", 1},
    {"two knights against king", "8/8/8/8/8/4k3/8/2NKN3 w - - 0 1", 1},
    {"rook against knight", "4kn2/8/8/8/8/8/8/R3K3 w - - 0 1", 1},
    {"rook against two minors", "3bkn2/8/8/8/8/8/8/R3K3 w - - 0 1", 1},
    {"queen against two rooks", "r3k2r/8/8/8/8/8/8/3QK3 w - - 0 1", 1},
    {"queens and one minor more", "3qk3/8/8/8/8/8/8/2BQK3 w - - 0 1", 1},
    {"rooks and one minor more", "r3k3/8/8/8/8/8/8/R2NK3 w - - 0 1", 1},
    {"rook against king", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 0},
    {"two bishops against king", "4k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", 0},
    {"bishop and knight against king", "4k3/8/8/8/8/8/8/2B1KN2 w - - 0 1", 0},
    {"queen against rook", "r3k3/8/8/8/8/8/8/3QK3 w - - 0 1", 0},
    {"king and pawn, drawn", "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", 2},
    {"king and pawn, won", "3k4/8/3K4/3P4/8/8/8/8 w - - 0 1", 0},
    // Black pawn: probed as white king d6, pawn d5, black king d3, Black to move.
    {"black pawn, won", "8/8/4K3/8/4p3/4k3/8/8 w - - 0 1", 0},
    {"black pawn, drawn", "4k3/4p3/8/8/4K3/8/8/8 b - - 0 1", 2},
    {"two pawns", "4k3/4p3/8/8/8/8/4P3/4K3 w - - 0 1", 0},
    {"pawn and knight", "4k3/8/8/8/8/8/4P3/4KN2 w - - 0 1", 0},
};

class Drawish : public testing::TestWithParam<DrawishCase> {};

TEST_P(Drawish, Classifies) { EXPECT_EQ(is_drawish(load(GetParam().fen)), GetParam().expected); }

// Tests are named by index because the descriptions hold spaces and commas, which GoogleTest does
// not allow in names. A row inserted in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(Endings, Drawish, testing::ValuesIn(DrawishCases),
                         [](const testing::TestParamInfo<DrawishCase> &i) { return std::to_string(i.index); });

TEST(DrawishEval, KpkDrawIsExactlyZeroAndAWinIsScored) {
  // A drawn pawn ending must score exactly 0, with no trace of the extra pawn.
  EXPECT_EQ(eval_of(load("8/8/8/4k3/8/8/4P3/4K3 w - - 0 1")), 0);
  EXPECT_EQ(eval_of(load("4k3/4p3/8/8/4K3/8/8/8 b - - 0 1")), 0);
  EXPECT_GT(eval_of(load("3k4/8/3K4/3P4/8/8/8/8 w - - 0 1")), 100);
  EXPECT_LT(eval_of(load("8/8/4K3/8/4p3/4k3/8/8 w - - 0 1")), -100);
}

TEST(DrawishEval, PieceMaterialBeyondFullCountsAsOpening) {
  // Four queens a side: the blend must use the opening scores alone.
  const Board *b = load("qqqqk3/8/8/8/8/8/8/QQQQK3 w - - 0 1");
  const std::string r = report(b);
  // This points into r, so the string has to outlive the parsing below.
  const char *t = strstr(r.c_str(), "total = ");
  ASSERT_NE(t, nullptr) << r;
  int op_w, eg_w, op_b, eg_b, value;
  // All five numbers must be read, otherwise some of the variables would stay unset.
  ASSERT_EQ(sscanf(t, "total = W(%d, %d) B(%d, %d)\n=> eval: %d", &op_w, &eg_w, &op_b, &eg_b, &value), 5);
  // The endgame scores must have no weight at all. If the weight were not capped, material beyond
  // the full amount would push the endgame share below zero and shift this value.
  EXPECT_EQ(value, op_w - op_b);
  EXPECT_EQ(eval_of(b), value);
}

}  // namespace
