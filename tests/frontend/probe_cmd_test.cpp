// The "probe" command: the tables' result and distance of the position and
// of each legal move, in the order the moves are generated, and "none" where
// the tables cannot tell.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

using qf_test::fixture;
using qf_test::run_exchanges;

class ProbeCommand : public qf_test::EngineTest {};

// The lines of "probe" for a FEN, up to the next "readyok".
std::vector<std::string> probe(qf_test::EngineProcess &e, const std::string &fen) {
  e.send_lines({"position fen " + fen, "probe", "isready"});
  std::vector<std::string> out;
  for (;;) {
    auto line = e.read_line();
    if (!line || *line == "readyok") break;
    out.push_back(*line);
  }
  return out;
}

bool has(const std::vector<std::string> &lines, const std::string &line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(ProbeCommand, ResultAndDistanceOfThePositionAndOfEachMove) {
  ASSERT_TRUE(run_exchanges(e, {{{"setoption name SyzygyPath value " + fixture("syzygy")},
                                 {"info string found 8 WDL and 7 DTZ tablebases, up to 4 pieces"}}}));
  // Rook and king against king: Rh8 mates, every other move wins later.
  auto krk = probe(e, "4k3/8/4K3/8/8/8/8/7R w - - 0 1");
  ASSERT_FALSE(krk.empty());
  EXPECT_EQ(krk[0], "tablebase: win dtz 1");
  EXPECT_TRUE(has(krk, "tablebase: h1h8 win dtz 1"));
  EXPECT_TRUE(has(krk, "tablebase: h1a1 win dtz 5"));
  EXPECT_EQ(krk.size(), 1u + 19u) << "one line a legal move";
  // The defender's view: every line a loss, the root's distance the longest.
  auto lost = probe(e, "4k3/8/4K3/8/8/8/8/7R b - - 0 1");
  ASSERT_FALSE(lost.empty());
  EXPECT_EQ(lost[0].rfind("tablebase: loss dtz -", 0), 0u) << lost[0];
  for (size_t i = 1; i < lost.size(); i++) EXPECT_NE(lost[i].find(" loss dtz -"), std::string::npos) << lost[i];
  // The queen next to the king and unguarded: taking it draws, the one
  // other move loses.
  auto kqk = probe(e, "8/8/8/8/8/8/4q3/3K3k w - - 0 1");
  std::sort(kqk.begin(), kqk.end());
  EXPECT_EQ(kqk, (std::vector<std::string>{"tablebase: d1c1 loss dtz -10", "tablebase: d1e2 draw",
                                            "tablebase: draw"}));
}

TEST_F(ProbeCommand, NoneWhereTheTablesCannotTell) {
  const std::vector<std::string> none = {"tablebase: none"};
  // Without tables, with too many pieces, with a castling right, with a
  // table missing from the fixture's set (KBNvK).
  EXPECT_EQ(probe(e, "4k3/8/4K3/8/8/8/8/7R w - - 0 1"), none);
  ASSERT_TRUE(run_exchanges(e, {{{"setoption name SyzygyPath value " + fixture("syzygy")},
                                 {"info string found 8 WDL and 7 DTZ tablebases, up to 4 pieces"}}}));
  EXPECT_EQ(probe(e, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), none);
  EXPECT_EQ(probe(e, "4k3/8/8/8/8/8/8/4K2R w K - 0 1"), none);
  EXPECT_EQ(probe(e, "4k3/8/8/8/8/8/8/3BNK2 w - - 0 1"), none);
}

}  // namespace
