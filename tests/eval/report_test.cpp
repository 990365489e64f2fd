// The evaluation report and the driver's value on the worked positions.
#include <gtest/gtest.h>

#include "eval_support.h"

namespace {

struct ReportCase {
  const char *name;
  const char *fen;
  const char *report;  // everything print_eval writes
  int value;           // calc_eval
};

const ReportCase ReportCases[] = {
    {"initial position", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
     "material = W(4130, 4320) B(4130, 4320)\n"
     "mobility = W(-71, -94) B(-71, -94)\n"
     "pieces = W(0, 0) B(0, 0)\n"
     "pawns = W(40, 0) B(40, 0)\n"
     "hanging = W(0, 0) B(0, 0)\n"
     "safety = W(0, 0) B(0, 0)\n"
     "total = W(4108, 4230) B(4099, 4226)\n"
     "=> eval: 8\n",
     8},
    {"initial position, black to move", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1",
     "material = W(4130, 4320) B(4130, 4320)\n"
     "mobility = W(-71, -94) B(-71, -94)\n"
     "pieces = W(0, 0) B(0, 0)\n"
     "pawns = W(40, 0) B(40, 0)\n"
     "hanging = W(0, 0) B(0, 0)\n"
     "safety = W(0, 0) B(0, 0)\n"
     "total = W(4099, 4226) B(4108, 4230)\n"
     "=> eval: 8\n",
     8},
    // Bishops c4 and c5 face each other; the e4 pawn hangs to the knight f6.
    {"open game", "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 1",
     "material = W(4178, 4352) B(4208, 4372)\n"
     "mobility = W(-18, -35) B(0, -15)\n"
     "pieces = W(1, 1) B(1, 1)\n"
     "pawns = W(36, 0) B(36, 0)\n"
     "hanging = W(-7, -13) B(0, 0)\n"
     "safety = W(-24, 0) B(-24, 0)\n"
     "total = W(4175, 4309) B(4221, 4358)\n"
     "=> eval: -46\n",
     -46},
    {"bare kings", "8/8/8/8/8/4k3/8/3K4 w - - 0 1",
     "material = W(-70, -24) B(-20, 12)\n"
     "mobility = W(0, 0) B(0, 0)\n"
     "pieces = W(0, 0) B(0, 0)\n"
     "pawns = W(0, 0) B(0, 0)\n"
     "hanging = W(0, 0) B(0, 0)\n"
     "safety = W(-45, 0) B(-72, 0)\n"
     "total = W(-106, -20) B(-92, 12)\n"
     "=> eval: -32\n",
     -32},
    // The report blends the remaining terms; the driver returns the draw.
    {"drawn king and pawn", "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
     "draw recognized\n"
     "material = W(0, 0) B(0, 0)\n"
     "mobility = W(0, 0) B(0, 0)\n"
     "pieces = W(0, 0) B(0, 0)\n"
     "pawns = W(0, 0) B(0, 0)\n"
     "hanging = W(0, 0) B(0, 0)\n"
     "safety = W(-24, 0) B(-54, 0)\n"
     "total = W(-15, 4) B(-54, 0)\n"
     "=> eval: 4\n",
     0},
};

class Report : public testing::TestWithParam<ReportCase> {};

TEST_P(Report, PrintsEveryTermAndTheValue) {
  const ReportCase &c = GetParam();
  const Board *b = load(c.fen);
  EXPECT_EQ(report(b), c.report);
  EXPECT_EQ(eval_of(b), c.value);
}

INSTANTIATE_TEST_SUITE_P(WorkedPositions, Report, testing::ValuesIn(ReportCases),
                         [](const testing::TestParamInfo<ReportCase> &i) { return std::to_string(i.index); });

// Positions whose blend lands within rounding of an integer: extended
// precision would give one centipawn more, single precision gives these.
struct BlendCase {
  const char *fen;
  int value;
};

const BlendCase BlendCases[] = {
    {"r7/2k5/8/1P6/BR3p1p/K7/8/8 b - - 0 1", -97},
    {"2r5/r6p/1P1pkb2/p1p1pp1P/Pp1PPP2/1P2Kb2/4Q3/1N6 b - - 0 1", 393},
    {"1rk5/1p1qB3/P1p1B1Qb/2N3p1/2PN4/3P4/P3P2P/2R1K1nR b K - 0 1", -1703},
};

TEST(Blend, SinglePrecisionTruncatedTowardZero) {
  for (const BlendCase &c : BlendCases) EXPECT_EQ(eval_of(load(c.fen)), c.value) << c.fen;
}

}  // namespace
