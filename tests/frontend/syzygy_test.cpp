// The endgame tables seen from outside: the options as a GUI sets them, the
// messages for folders and files that cannot be used, the score and tbhits
// of a search that uses them, and the EPD runner's syzygy= argument.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/engine_process.h"

namespace {

using qf_test::EngineProcess;
using qf_test::fixture;
using qf_test::prefix;
using qf_test::run_exchanges;
using qf_test::Skip;

class SyzygyOptions : public qf_test::EngineTest {};

const std::string Found = "info string found 8 WDL and 7 DTZ tablebases, up to 4 pieces";

TEST_F(SyzygyOptions, PathsAreOpenedClosedAndNamedWhenBroken) {
  std::string long_path = "/" + std::string(10000, 'q');
  ASSERT_TRUE(run_exchanges(e, {
      {{"setoption name SyzygyPath value " + fixture("syzygy")}, {Found}},
      {{"setoption name SyzygyPath value /no/such:" + fixture("syzygy")},
       {"info string tb_open(): no folder to read \"/no/such\"", Found}},
      {{"setoption name SyzygyPath value " + long_path},
       {"info string tb_open(): no folder to read \"" + long_path + "\"",
        "info string found 0 WDL and 0 DTZ tablebases, up to 0 pieces"}},
      // The folder of the test data is no table file: nothing to say about it.
      {{"setoption name SyzygyPath value " + fixture("")},
       {"info string found 0 WDL and 0 DTZ tablebases, up to 0 pieces"}},
      {{"setoption name SyzygyPath value <empty>", "isready"}, {"readyok"}},
      {{"position fen 8/8/8/8/8/8/k7/6KR w - - 0 1", "go depth 3"},
       {prefix("info score cp "), prefix("bestmove ")}, Skip},
  }));
}

// A folder whose table names are a FIFO, a folder and a device: each is
// named and left out without waiting on it (the open of a FIFO blocks until a
// writer comes), and the tables of the next folder still open.
class OddFiles {
 public:
  OddFiles() {
    path_ = (std::filesystem::temp_directory_path() /
             ("qf-odd-" + std::to_string(::getpid()) + "-" + std::to_string(serial_++)))
                .string();
    std::filesystem::create_directories(path_);
    ok_ = ::mkfifo((path_ + "/KQvKR.rtbw").c_str(), 0600) == 0 &&
          std::filesystem::create_directory(path_ + "/KBNvK.rtbw");
    std::error_code ec;
    std::filesystem::create_symlink("/dev/zero", path_ + "/KRvKB.rtbz", ec);
    ok_ = ok_ && !ec;
  }
  ~OddFiles() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  bool ok() const { return ok_; }
  const std::string &path() const { return path_; }
  // The message naming each of them, in no set order.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const char *name : {"KQvKR.rtbw", "KBNvK.rtbw", "KRvKB.rtbz"})
      out.push_back("info string tb_open(): table file is not a readable file, left out \"" + path_ +
                    "/" + name + "\"");
    return out;
  }

 private:
  static inline int serial_ = 0;
  std::string path_;
  bool ok_ = false;
};

// Whether every line of want is among the lines seen.
::testing::AssertionResult all_seen(const std::vector<std::string> &want,
                                    const std::vector<std::string> &seen) {
  for (const std::string &w : want)
    if (std::find(seen.begin(), seen.end(), w) == seen.end())
      return ::testing::AssertionFailure() << "missing: " << w;
  return ::testing::AssertionSuccess();
}

TEST_F(SyzygyOptions, AFifoOrDeviceAmongTheTablesIsLeftOutWithoutWaiting) {
  OddFiles odd;
  ASSERT_TRUE(odd.ok());
  ASSERT_TRUE(e.send("setoption name SyzygyPath value " + odd.path() + ":" + fixture("syzygy")));
  std::vector<std::string> seen;
  ASSERT_TRUE(e.read_until(Found, &seen)) << e.recent();
  EXPECT_TRUE(all_seen(odd.messages(), seen));
  EXPECT_EQ(seen.size(), 4u);
  ASSERT_TRUE(run_exchanges(e, {{{"isready"}, {"readyok"}}}));
}

TEST(SyzygyEpd, TheRunnerLeavesOutAFifoWithoutWaiting) {
  OddFiles odd;
  ASSERT_TRUE(odd.ok());
  EngineProcess runner({fixture("epd_tablebase_wins.epd"), "time=0", "nodes=2000",
                        "syzygy=" + odd.path() + ":" + fixture("syzygy")});
  std::vector<std::string> lines = runner.read_all(60000);
  EXPECT_EQ(runner.wait_exit(), 0);
  EXPECT_TRUE(all_seen(odd.messages(), lines));
  EXPECT_TRUE(all_seen({Found}, lines));
}

// A won ending: every line shows a tablebase win and the probes made; the
// move played keeps the win (the search alone plays Kc5, which draws). The
// tables keep one move only, so the search ends after its first depth.
TEST_F(SyzygyOptions, AWonEndingShowsTheTablesScoreAndHits) {
  ASSERT_TRUE(run_exchanges(e, {
      {{"setoption name SyzygyPath value " + fixture("syzygy")}, {Found}},
      {{"setoption name Threads value 4", "position fen 5k2/5p2/1K6/8/8/2P5/8/8 w - - 0 1",
        "go depth 8"}, {}},
  }));
  std::vector<std::string> seen;
  ASSERT_TRUE(e.read_until(prefix("bestmove "), &seen));
  int scores = 0;
  for (const std::string &l : seen) {
    if (l.rfind("info score ", 0) != 0) continue;
    scores++;
    // A tablebase win: 29871 less the ply of the probe that found it.
    ASSERT_EQ(l.rfind("info score cp ", 0), 0u) << l;
    int cp = std::stoi(l.substr(14));
    EXPECT_GE(cp, 29743) << l;
    EXPECT_LT(cp, 29871) << l;
    EXPECT_NE(l.find(" tbhits "), std::string::npos) << l;
  }
  EXPECT_EQ(scores, 1);
  EXPECT_EQ(seen.back(), "bestmove c3c4");
}

// With UCI_ShowWDL a root the tables know shows their result as certain,
// where the model would hedge: a drawn pawn ending at cp 0 is no 10 % win.
TEST_F(SyzygyOptions, TheTablesResultIsTheWinDrawLoss) {
  struct {
    const char *fen, *wdl;
  } cases[] = {
      {"8/8/8/8/8/8/k7/6KQ w - - 0 1", " wdl 1000 0 0 "},
      {"8/8/8/8/8/4k3/4P3/4K3 w - - 0 1", " wdl 0 1000 0 "},
      {"8/8/8/8/8/8/k7/6KQ b - - 0 1", " wdl 0 0 1000 "},
  };
  ASSERT_TRUE(run_exchanges(e, {
      {{"setoption name SyzygyPath value " + fixture("syzygy")}, {Found}},
      {{"setoption name UCI_ShowWDL value true", "isready"}, {"readyok"}},
  }));
  for (const auto &c : cases) {
    ASSERT_TRUE(e.send_lines({std::string("position fen ") + c.fen, "go depth 4"}));
    std::vector<std::string> seen;
    ASSERT_TRUE(e.read_until(prefix("bestmove "), &seen));
    std::string score;
    for (const std::string &l : seen)
      if (l.rfind("info score ", 0) == 0) score = l;
    EXPECT_NE(score.find(c.wdl), std::string::npos) << c.fen << ": " << score;
  }
}

// Rook against king, mate 17 plies away at best: a GUI that sends each
// position as a FEN gives the fifty-move count in its clock. From a count of
// 90 the win is out of reach under the rule (a draw, cp 0), from 0 it is
// not; the plies of the line count on from the clock.
TEST_F(SyzygyOptions, TheFenClockStartsTheFiftyMoveCount) {
  const struct {
    const char *position;
    bool won;
  } cases[] = {
      {"position fen 8/8/8/8/8/8/k7/6KR w - - 90 50", false},
      {"position fen 8/8/8/8/8/8/k7/6KR w - - 0 50", true},
      {"position fen 8/8/8/8/8/8/k7/6KR w - - 86 48 moves g1f2 a2a3 f2g1 a3a2", false},
      {"position fen 8/8/8/8/8/8/k7/6KR w - - 0 48 moves g1f2 a2a3 f2g1 a3a2", true},
      {"position fen 8/8/8/8/8/8/k7/6KR w - - ninety 50", true},
  };
  ASSERT_TRUE(run_exchanges(e, {{{"setoption name SyzygyPath value " + fixture("syzygy")}, {Found}}}));
  for (const auto &c : cases) {
    ASSERT_TRUE(e.send_lines({c.position, "go depth 4"}));
    std::vector<std::string> seen;
    ASSERT_TRUE(e.read_until(prefix("bestmove "), &seen));
    for (const std::string &l : seen) {
      if (l.rfind("info score ", 0) != 0) continue;
      ASSERT_EQ(l.rfind("info score cp ", 0), 0u) << l;
      int cp = std::stoi(l.substr(14));
      if (c.won)
        EXPECT_GE(cp, 29743) << c.position << ": " << l;
      else
        EXPECT_EQ(cp, 0) << c.position << ": " << l;
    }
  }
}

std::string last_line(const std::vector<std::string> &lines) {
  return lines.empty() ? std::string() : lines.back();
}

// Four won pawn endings where the search alone plays a move that draws:
// with the tables the runner avoids every one; without, it plays some.
TEST(SyzygyEpd, TheRunnerReadsTheTablesOfItsArgument) {
  EngineProcess with({fixture("epd_tablebase_wins.epd"), "time=0", "nodes=20000",
                      "syzygy=" + fixture("syzygy")});
  std::vector<std::string> lines = with.read_all(60000);
  EXPECT_EQ(with.wait_exit(), 0);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), Found);
  EXPECT_EQ(last_line(lines), "result = 4/4");

  EngineProcess without({fixture("epd_tablebase_wins.epd"), "time=0", "nodes=20000"});
  lines = without.read_all(60000);
  EXPECT_EQ(without.wait_exit(), 0);
  // Were the search alone to solve them, the positions would test nothing.
  ASSERT_EQ(last_line(lines).rfind("result = ", 0), 0u);
  EXPECT_NE(last_line(lines), "result = 4/4") << "the positions no longer need the tables";
}

// The runner's positions count from their clock too: the same ending at 90
// is a draw under the rule, at 0 a win (the first score of each position).
TEST(SyzygyEpd, TheRunnerCountsFromTheClockOfEachLine) {
  EngineProcess runner({fixture("epd_tablebase_clock.epd"), "time=0", "nodes=2000",
                        "syzygy=" + fixture("syzygy")});
  std::vector<std::string> lines = runner.read_all(60000);
  EXPECT_EQ(runner.wait_exit(), 0);
  std::vector<std::string> first_scores;
  for (const std::string &l : lines)
    if (l.rfind("info score ", 0) == 0 && l.find(" depth 1 ") != std::string::npos)
      first_scores.push_back(l.substr(0, l.find(" depth ")));
  EXPECT_EQ(first_scores, (std::vector<std::string>{"info score cp 0", "info score cp 29743"}));
}

}  // namespace
