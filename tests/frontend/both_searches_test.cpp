// What the interface can ask of a search, asked of both searches: the
// specified one (Use NNUE off) and the selective one that searches with the
// network. One table of cases, each run in both modes: the same features
// must hold whichever search runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

using qf_test::fixture;
using qf_test::prefix;

class BothSearches : public qf_test::EngineTest, public ::testing::WithParamInterface<bool> {};

struct Case {
  const char *name;
  std::vector<std::string> setup;  // options and the position, after the mode's own option
  std::string go;
  std::string then;                // sent once the search runs ("ponderhit", "stop"), or empty
  std::vector<std::string> shown;  // each must appear in some line before "bestmove"
  std::vector<std::string> moves;  // the bestmove must be one of them; empty: any
};

const std::string Kiwipete = "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

const std::vector<Case> &cases() {
  static const std::vector<Case> all = {
      {"MultiPV", {"setoption name MultiPV value 3", "position startpos"}, "go depth 7", "", {"info multipv 3 "}, {}},
      {"searchmoves", {"position startpos"}, "go depth 7 searchmoves a2a3 h2h3", "", {}, {"a2a3", "h2h3"}},
      {"go mate", {"position fen k7/8/2K5/8/8/8/8/7R w - - 0 1"}, "go mate 2", "", {"score mate 2 "}, {"c6b6"}},
      {"ponder", {"position startpos moves e2e4"}, "go ponder wtime 3000 btime 3000", "ponderhit", {}, {}},
      {"infinite", {"position startpos"}, "go infinite", "stop", {}, {}},
      {"threads", {"setoption name Threads value 3", Kiwipete}, "go depth 9", "", {" depth 9 "}, {}},
      {"Chess960", {"setoption name UCI_Chess960 value true", "position fen 2rkr3/2p1p3/8/8/8/8/8/RK6 w A - 0 1"},
       "go depth 5", "", {"score mate 1 "}, {"b1a1"}},
      {"analysis", {"setoption name UCI_AnalyseMode value true", Kiwipete}, "go depth 8", "",
       {" seldepth ", " hashfull ", " pv "}, {}},
      {"wdl", {"setoption name UCI_ShowWDL value true", "position startpos"}, "go depth 6", "", {" wdl "}, {}},
      {"tablebases", {"setoption name SyzygyPath value " + fixture("syzygy"), "position fen 8/8/8/8/8/8/k7/6KQ w - - 0 1"},
       "go depth 6", "", {" tbhits "}, {}},
      {"movetime", {Kiwipete}, "go movetime 300", "", {}, {}},
      // The score jumps from a rook up to a mate: the root's windows open to it.
      {"mate past the window", {"position fen 5k2/2R5/3K4/8/8/8/8/8 w - - 0 1"}, "go depth 12", "",
       {" depth 12 ", "score mate "}, {}},
  };
  return all;
}

// Every case in the mode of the parameter (Use NNUE), each on a fresh engine.
TEST_P(BothSearches, EveryFeatureAnswers) {
  const std::string mode = std::string("setoption name Use NNUE value ") + (GetParam() ? "true" : "false");
  for (const Case &c : cases()) {
    SCOPED_TRACE(std::string(c.name) + (GetParam() ? ", selective search" : ", specified search"));
    fresh_engine();
    std::vector<std::string> lines = {mode};
    lines.insert(lines.end(), c.setup.begin(), c.setup.end());
    lines.push_back(c.go);
    ASSERT_TRUE(e.send_lines(lines));
    if (!c.then.empty()) {
      ASSERT_TRUE(e.send(c.then, 200));
    }
    std::vector<std::string> seen;
    ASSERT_TRUE(e.read_until(prefix("bestmove "), &seen)) << e.recent();
    for (const std::string &want : c.shown) {
      bool found = false;
      for (const std::string &l : seen) found |= l.find(want) != std::string::npos;
      EXPECT_TRUE(found) << "no line with \"" << want << "\"\n" << e.recent();
    }
    const std::string best = seen.back().substr(9, seen.back().find(' ', 9) - 9);
    if (!c.moves.empty()) {
      EXPECT_NE(std::find(c.moves.begin(), c.moves.end(), best), c.moves.end()) << seen.back();
    }
    EXPECT_NE(best, "0000");
  }
}

// A new game forgets what the searches before it learnt: after ucinewgame
// (with AutoClearHash) and after Clear Hash a search counts the nodes of a
// fresh engine's. The selective search keeps its histories from one search
// to the next otherwise, so a second search of the same position differs.
TEST_P(BothSearches, ANewGameStartsAfresh) {
  const std::string mode = std::string("setoption name Use NNUE value ") + (GetParam() ? "true" : "false");
  ASSERT_TRUE(e.send_lines({mode, "setoption name AutoClearHash value true", "setoption name Verbose value false",
                            Kiwipete}));
  const std::string fresh = qf_test::nodes_of_search(e, "go depth 8");
  for (const char *clear : {"ucinewgame", "setoption name Clear Hash"}) {
    SCOPED_TRACE(clear);
    ASSERT_TRUE(e.send_lines({"position startpos moves e2e4 e7e5", "go depth 8"}));
    ASSERT_TRUE(e.read_until(prefix("bestmove ")));
    ASSERT_TRUE(e.send_lines({clear, Kiwipete}));
    EXPECT_EQ(qf_test::nodes_of_search(e, "go depth 8"), fresh);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, BothSearches, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Selective" : "Specified"; });

}  // namespace
