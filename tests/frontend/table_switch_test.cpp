// The hash table after a change of evaluation: a search whose evaluation
// differs from the one that filled the table searches as a fresh engine
// would, rather than replaying the other evaluation's scores and moves; a
// session that keeps its evaluation keeps its table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/engine_process.h"
#include "support/random_net.h"

namespace {

namespace fs = std::filesystem;
using qf_test::EngineProcess;
using qf_test::prefix;

const char *const Position = "position startpos moves e2e4 e7e5 g1f3";

// The lines of one "go depth 8" after the commands, up to its bestmove, with
// the times left out (all else of a one-thread search is fixed).
std::vector<std::string> search(EngineProcess &e, const std::vector<std::string> &before) {
  std::vector<std::string> sent = before;
  sent.push_back(Position);
  sent.push_back("go depth 8");
  std::vector<std::string> seen;
  EXPECT_TRUE(e.send_lines(sent));
  EXPECT_TRUE(e.read_until(prefix("bestmove "), &seen));
  std::vector<std::string> lines;
  for (const std::string &l : seen)
    if (l.rfind("info string", 0) != 0) lines.push_back(std::regex_replace(l, std::regex(" time \\d+"), ""));
  return lines;
}

// The nodes of the last score line.
long long last_nodes(const std::vector<std::string> &lines) {
  std::smatch m;
  for (auto l = lines.rbegin(); l != lines.rend(); ++l)
    if (std::regex_search(*l, m, std::regex(" nodes (\\d+)"))) return std::stoll(m[1]);
  return -1;
}

class TableSwitch : public qf_test::EngineTest {
 protected:
  void SetUp() override {
    qf_test::EngineTest::SetUp();
    dir = fs::temp_directory_path() / ("qf-switch-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    qf_test::EngineTest::TearDown();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  std::string net_file(const std::string &name, uint64_t seed) {
    const std::string path = (dir / name).string();
    EXPECT_TRUE(qf_test::write_file(path, nnue_encode(qf_test::random_net(seed, 32, 2, 0))));
    return path;
  }
  fs::path dir;
};

TEST_F(TableSwitch, AnotherEvaluationSearchesAsAFreshEngine) {
  const std::string a = net_file("a.qfnn", 11), b = net_file("b.qfnn", 12), a_again = net_file("a2.qfnn", 11);
  const std::string nnue = "setoption name Use NNUE value true";
  struct Case {
    std::vector<std::string> first;   // the session's settings before its first search
    std::vector<std::string> change;  // then, before its second search
    std::vector<std::string> fresh;   // a fresh engine's settings equal to the second's
    bool cleared;                     // the second search is the fresh engine's
  } cases[] = {
      {{}, {nnue}, {nnue}, true},
      {{nnue}, {"setoption name Use NNUE value false"}, {}, true},
      {{nnue, "setoption name EvalFile value " + a}, {"setoption name EvalFile value " + b},
       {nnue, "setoption name EvalFile value " + b}, true},
      // A level overlooks captures, which full strength never does.
      {{"setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value 400"},
       {"setoption name UCI_LimitStrength value false"}, {}, true},
      // The same evaluation: the table stays, and the search finds its work there.
      {{}, {"setoption name Use NNUE value false"}, {}, false},
      {{nnue, "setoption name EvalFile value " + a}, {"setoption name EvalFile value " + a_again},
       {nnue, "setoption name EvalFile value " + a_again}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.change));
    ASSERT_TRUE(fresh_engine());
    std::vector<std::string> first = c.first;
    first.insert(first.begin(), "setoption name Verbose value false");
    search(e, first);
    const std::vector<std::string> second = search(e, c.change);
    EngineProcess other;
    ASSERT_TRUE(other.expect_banner());
    std::vector<std::string> fresh_settings = c.fresh;
    fresh_settings.insert(fresh_settings.begin(), "setoption name Verbose value false");
    const std::vector<std::string> fresh = search(other, fresh_settings);
    other.send("quit");
    EXPECT_EQ(other.wait_exit(), 0);
    ASSERT_GT(last_nodes(fresh), 0);
    if (c.cleared)
      EXPECT_EQ(second, fresh);
    else
      EXPECT_LT(last_nodes(second), last_nodes(fresh));
  }
}

}  // namespace
