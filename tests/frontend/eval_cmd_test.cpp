// The "eval" command: diagram, the FEN twice, then the report term by term.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

using qf_test::Expect;
using qf_test::run_exchanges;

class EvalCommand : public qf_test::EngineTest {};

TEST_F(EvalCommand, InitialPosition) {
  const char *fen = "fen: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  ASSERT_TRUE(run_exchanges(e, {{{"position startpos", "eval"},
                                 {" r n b q k b n r", " p p p p p p p p", " . . . . . . . .",
                                  " . . . . . . . .", " . . . . . . . .", " . . . . . . . .",
                                  " P P P P P P P P", " R N B Q K B N R", fen, fen}}}));
  // Six term lines, the total and the final score follow the second FEN. A line that doesn't
  // arrive becomes "(none)", so a comparison below fails instead of an empty optional being read.
  std::vector<std::string> report;
  for (int i = 0; i < 8; i++) report.push_back(e.read_line().value_or("(none)"));
  std::smatch m;
  // The back references make Black's pair equal White's without fixing the material values
  // themselves.
  std::regex symmetric("material = W\\((\\d+), (\\d+)\\) B\\(\\1, \\2\\)");
  // A failed match must end the test here, since stoi would throw on the empty groups.
  ASSERT_TRUE(std::regex_match(report[0], m, symmetric)) << report[0];
  int op = std::stoi(m[1]), eg = std::stoi(m[2]);
  EXPECT_EQ(report[1], "mobility = W(-71, -94) B(-71, -94)");
  EXPECT_EQ(report[2], "pieces = W(0, 0) B(0, 0)");
  EXPECT_EQ(report[3], "pawns = W(40, 0) B(40, 0)");
  EXPECT_EQ(report[4], "hanging = W(0, 0) B(0, 0)");
  EXPECT_EQ(report[5], "safety = W(0, 0) B(0, 0)");
  // The total is the sum of the lines, with the tempo bonus for White.
  char total[80];
  // Mobility gives (-71, -94) and pawns (40, 0) to each side; White's extra (9, 4) is the tempo
  // bonus.
  snprintf(total, sizeof total, "total = W(%d, %d) B(%d, %d)", op - 71 + 40 + 9, eg - 94 + 4,
           op - 71 + 40, eg - 94);
  EXPECT_EQ(report[6], total);
  // Equal terms cancel, leaving White ahead by (9, 4), and the score of 8 lies between the two.
  EXPECT_EQ(report[7], "=> eval: 8");
}

// A drawn king and pawn ending: the report says so first and goes on.
TEST_F(EvalCommand, RecognisedDrawAfterAMove) {
  const char *fen = "fen: 8/8/8/4k3/8/8/4P3/4K3 w - -";
  // The four king moves lead back to the starting squares with White to move, so the printed FEN
  // equals the one given.
  const char *line = "position fen 8/8/8/4k3/8/8/4P3/4K3 w - - moves e1d1 e5d5 d1e1 d5e5";
  // White's total is safety (-24, 0) plus tempo (9, 4), which makes (-15, 4). The final 4 is the
  // difference of the second numbers, 4 - 0.
  ASSERT_TRUE(run_exchanges(e, {{{line, "eval"},
                                 {" . . . . . . . .", " . . . . . . . .", " . . . . . . . .",
                                  " . . . . k . . .", " . . . . . . . .", " . . . . . . . .",
                                  " . . . . P . . .", " . . . . K . . .", fen, fen,
                                  "draw recognized", "material = W(0, 0) B(0, 0)",
                                  Expect("mobility = ", true), "pieces = W(0, 0) B(0, 0)",
                                  "pawns = W(0, 0) B(0, 0)", Expect("hanging = ", true),
                                  "safety = W(-24, 0) B(-54, 0)", "total = W(-15, 4) B(-54, 0)",
                                  "=> eval: 4"}}}));
}

}  // namespace
