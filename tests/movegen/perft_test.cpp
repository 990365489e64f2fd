// Perft against the published counts, and its root-move lines.
#include <cstdlib>
#include <sstream>

#include "movegen/perft.h"
#include "movegen_helpers.h"
#include "support/board_check.h"

using namespace mg_test;

namespace {

struct PerftCase {
  const char *fen;
  // Entry d - 1 holds the count for depth d, and the length of the vector sets how deep
  // PublishedCounts searches that position.
  std::vector<uint64_t> counts;  // depth 1, 2, ...
};

// DeepPublishedCounts picks rows by index, so a new position belongs at the end; inserting one
// earlier would pair the deep counts with the wrong FEN.
const PerftCase Published[] = {
    {StartFen, {20, 400, 8902, 197281, 4865609}},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", {48, 2039, 97862, 4085603}},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", {14, 191, 2812, 43238, 674624}},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", {6, 264, 9467, 422333}},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", {44, 1486, 62379, 2103487}},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
     {46, 2079, 89890, 3894594}},
};

// perft with its root lines captured; returns the count.
uint64_t quiet_perft(int depth, std::string *out = nullptr) {
  // perft prints its root lines to stdout. GoogleTest allows one stdout capture at a time, so
  // nothing between these two calls may start another or leave the function early.
  testing::internal::CaptureStdout();
  uint64_t n = perft(&board(), depth, 0);
  std::string text = testing::internal::GetCapturedStdout();
  if (out) *out = text;
  return n;
}

TEST(Perft, PublishedCounts) {
  for (const PerftCase &c : Published) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(load(c.fen));
    // Taken once, before the first depth, so every depth is compared with the position as loaded
    // and not with what the previous depth left.
    BoardSnapshot before = take_snapshot(&board());
    for (size_t d = 1; d <= c.counts.size(); d++) {
      EXPECT_EQ(quiet_perft(int(d)), c.counts[d - 1]) << "depth " << d;
      EXPECT_TRUE(board_restored(&board(), before));
    }
  }
}

// The deep counts: about 1.4 billion leaves in all.
TEST(Perft, DeepPublishedCounts) {
#ifdef QF_SANITIZE
  GTEST_SKIP() << "too slow with sanitizers";
#endif
  const struct {
    // Each depth lies beyond those listed in Published: row 0 stops at depth 5 and is run here at
    // 6. Rows 2 and 3 also skip a depth, going from 5 to 7 and from 4 to 6.
    int index, depth;
    uint64_t count;
  } deep[] = {
      {0, 6, 119060324}, {1, 5, 193690690}, {2, 7, 178633661},
      {3, 6, 706045033}, {4, 5, 89941194},  {5, 5, 164075551},
  };
  for (const auto &c : deep) {
    SCOPED_TRACE(Published[c.index].fen);
    ASSERT_TRUE(load(Published[c.index].fen));
    EXPECT_EQ(quiet_perft(c.depth), c.count);
  }
}

TEST(Perft, RootLinesSplitTheCountByMove) {
  ASSERT_TRUE(load(StartFen));
  std::string out;
  ASSERT_EQ(quiet_perft(2, &out), 400u);
  std::string expected;
  // Black has 20 replies to each of the 20 first moves, hence 20 on every line and 400 in all.
  // Comparing the whole text also fixes the order: knight moves, single pawn steps, double steps.
  for (const char *san : {"Na3", "Nc3", "Nf3", "Nh3", "a3", "b3", "c3", "d3", "e3", "f3", "g3",
                          "h3", "a4", "b4", "c4", "d4", "e4", "f4", "g4", "h4"})
    expected += std::string(san) + "\t20\n";
  EXPECT_EQ(out, expected);
}

TEST(Perft, DepthOneAndZeroListTheMovesWithoutCounts) {
  ASSERT_TRUE(load(StartFen));
  const std::string moves =
      "Na3\nNc3\nNf3\nNh3\na3\nb3\nc3\nd3\ne3\nf3\ng3\nh3\na4\nb4\nc4\nd4\ne4\nf4\ng4\nh4\n";
  // Depth 0 behaves as depth 1 here: it returns 20, not the single leaf that perft conventionally
  // counts at depth 0.
  for (int depth : {1, 0}) {
    std::string out;
    EXPECT_EQ(quiet_perft(depth, &out), 20u) << depth;
    EXPECT_EQ(out, moves) << depth;
  }
}

TEST(Perft, RootLinesAddUpToTheTotal) {
  ASSERT_TRUE(load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"));
  std::string out;
  ASSERT_EQ(quiet_perft(3, &out), 97862u);
  std::istringstream lines(out);
  std::string line;
  uint64_t sum = 0;
  int n = 0;
  bool saw_short = false, saw_long = false;
  while (std::getline(lines, line)) {
    size_t tab = line.find('\t');
    // Must stop the test on failure: npos + 1 wraps to 0, and the move text would then be parsed
    // as the count.
    ASSERT_NE(tab, std::string::npos) << line;
    sum += std::strtoull(line.c_str() + tab + 1, nullptr, 10);
    // White can castle on both sides in this position, and the root lines write that without
    // hyphens.
    saw_short |= line.substr(0, tab) == "OO";
    saw_long |= line.substr(0, tab) == "OOO";
    n++;
  }
  EXPECT_EQ(n, 48);
  EXPECT_EQ(sum, 97862u);
  EXPECT_TRUE(saw_short);
  EXPECT_TRUE(saw_long);
}

TEST(Perft, MateAndStalemateCountNothing) {
  const char *fens[] = {
      "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",  // mated
      "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",                                 // stalemated
  };
  for (const char *fen : fens) {
    SCOPED_TRACE(fen);
    ASSERT_TRUE(load(fen));
    // Depth 1 prints moves without counts and greater depths print them with counts, so both kinds
    // of output are checked for staying empty.
    for (int depth : {1, 2, 3}) {
      std::string out;
      EXPECT_EQ(quiet_perft(depth, &out), 0u);
      EXPECT_EQ(out, "");
    }
  }
}

}  // namespace
