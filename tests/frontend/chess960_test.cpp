// UCI_Chess960 seen from outside: positions read and castling written as the
// protocol's Chess960 convention has it (the king onto its own rook), the
// standard form when the option is off, castlings refused where they are
// illegal, and the EPD runner's Chess960 lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

using qf_test::EngineProcess;
using qf_test::Exchange;
using qf_test::fixture;
using qf_test::prefix;
using qf_test::run_exchanges;
using qf_test::Skip;

class Chess960Uci : public qf_test::EngineTest {};

const std::string Open = "position fen r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";

// The same castling in both modes: e1g1 with the option off, e1h1 with it
// on; each mode refuses the other's text. "setoption" alone switches the
// board: "go" then writes the new form without a new "position". ("isready"
// after "eval" marks the end of its report.)
TEST_F(Chess960Uci, CastlingIsWrittenAsTheModeSays) {
  const std::vector<Exchange> rows = {
      {{Open + " moves e1g1", "eval", "isready"}, {"fen: r3k2r/8/8/8/8/8/8/R4RK1 b kq -", "readyok"}, Skip},
      {{Open + " moves e1h1"}, {"position(): illegal move \"e1h1\""}},
      {{Open, "go depth 1 searchmoves e1g1"}, {"bestmove e1g1"}, Skip},
      {{"setoption name UCI_Chess960 value true", "go depth 1 searchmoves e1h1"}, {"bestmove e1h1"}, Skip},
      {{Open + " moves e1h1", "eval", "isready"}, {"fen: r3k2r/8/8/8/8/8/8/R4RK1 b kq -", "readyok"}, Skip},
      {{Open + " moves e1a1 e8h8", "eval", "isready"}, {"fen: r4rk1/8/8/8/8/8/8/2KR3R w - -", "readyok"}, Skip},
      {{Open + " moves e1g1"}, {"position(): illegal move \"e1g1\""}},
      {{"setoption name UCI_Chess960 value false", "go depth 1 searchmoves e1g1"}, {"bestmove e1g1"}, Skip},
  };
  ASSERT_TRUE(run_exchanges(e, rows));
}

// Start positions in the three forms of the castling field, and a castling
// that mates: the king on b1 takes its rook on a1, which no rook move could
// do. The same position without the option has no castling at all.
TEST_F(Chess960Uci, ReadsTheFormsAndCastlesOntoTheRook) {
  const std::string mate = "position fen 2rkr3/2p1p3/8/8/8/8/8/RK6 w A - 0 1";
  const std::vector<Exchange> rows = {
      {{"setoption name UCI_Chess960 value true",
        "position fen bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1", "eval", "isready"},
       {"fen: bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq -", "readyok"}, Skip},
      {{"position fen 4k3/8/8/8/8/8/8/RR2K3 w B - 0 1", "eval", "isready"},
       {"fen: 4k3/8/8/8/8/8/8/RR2K3 w B -", "readyok"}, Skip},
      {{"position fen 4k3/8/8/8/8/8/8/rR1K3R w HB - 0 1", "perft 4"}, {"perft(4) = 67994"}, Skip},
      {{mate, "go depth 3"}, {"bestmove b1a1"}, Skip},
      {{"setoption name UCI_Chess960 value false", mate, "eval", "isready"},
       {"fen: 2rkr3/2p1p3/8/8/8/8/8/RK6 w - -", "readyok"}, Skip},
      {{mate + " moves b1a1"}, {"position(): illegal move \"b1a1\""}},
  };
  ASSERT_TRUE(run_exchanges(e, rows));
}

// Each castling below breaks one rule; the line stops there with its message.
TEST_F(Chess960Uci, IllegalCastlingsAreRefused) {
  struct Case {
    const char *fen, *move, *why;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/RN4KR w HA - 0 1", "g1a1", "the rook's way is blocked"},
      {"4k3/8/8/8/8/8/8/R1N3KR w HA - 0 1", "g1a1", "the king's way is blocked"},
      {"4k3/8/8/8/8/7b/8/1RK3R1 w GB - 0 1", "c1g1", "a square of the king's way is attacked"},
      {"4k3/8/8/8/8/8/8/rR1K3R w HB - 0 1", "d1b1", "the rook screened c1 from the rook on a1"},
      {"4k3/8/8/8/8/8/8/1RK1r1R1 w GB - 0 1", "c1g1", "out of check"},
      {"4k3/8/8/8/8/8/8/RK5R w H - 0 1", "b1a1", "no right on that side"},
      {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1 moves a1a2 e8e7 a2a1 e7e8", "b1a1", "the rook has moved"},
  };
  ASSERT_TRUE(e.send("setoption name UCI_Chess960 value true"));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    std::string line = std::string("position fen ") + c.fen;
    line += std::string(line.find(" moves ") == std::string::npos ? " moves " : " ") + c.move;
    ASSERT_TRUE(run_exchanges(e, {{{line}, {"position(): illegal move \"" + std::string(c.move) + "\""}}}));
  }
}

// A line whose castling field standard chess cannot have (a file letter, or
// KQkq with the king off the e-file) is searched as a Chess960 position;
// the standard line beside them as before.
TEST(Chess960Epd, LinesWithChess960RightsAreSolved) {
  EngineProcess e({fixture("epd_chess960.epd"), "time=0", "nodes=20000"});
  ASSERT_TRUE(e.started());
  std::vector<std::string> lines = e.read_all(60000);
  EXPECT_EQ(e.wait_exit(), 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "result = 3/3");
  for (const std::string &l : lines) EXPECT_EQ(l.rfind("played ", 0), std::string::npos) << l;
}

}  // namespace
