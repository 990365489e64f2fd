// The EPD runner and the command line that starts it.
#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <string>
#include <vector>

#include "frontend/bench.h"
#include "support/engine_process.h"

namespace {

using qf_test::EngineProcess;
using qf_test::fixture;

// Everything the runner wrote apart from the search's "info" lines.
std::vector<std::string> summary_lines(const std::vector<std::string> &lines) {
  std::vector<std::string> out;
  for (const std::string &l : lines)
    if (l.rfind("info ", 0) != 0) out.push_back(l);
  return out;
}

// The fixture has ten positions, a blank line and a line of over 300
// characters; the three misses are a move given without its check mark, a
// forced move, and a miss whose later comment names the engine's move.
TEST(EpdRunner, SevenOfTenSolved) {
  EngineProcess e({fixture("epd_seven_of_ten.epd"), "time=0", "nodes=20000"});
  ASSERT_TRUE(e.started());
  std::vector<std::string> lines = e.read_all(60000);
  EXPECT_EQ(e.wait_exit(), 0);
  std::vector<std::string> expect = {
      "played Nf3+ instead of Nf3 in this position k7/8/8/8/3n4/6PP/6RK/6BR b - -",
      "played Bxa1 instead of Kg1 in this position 8/8/8/4B3/8/7k/8/r6K w - -",
      "played Ra8+ instead of Ra7 in this position 6k1/5ppp/8/8/8/8/8/R5K1 w - -",
      "result = 7/10",
  };
  EXPECT_EQ(summary_lines(lines), expect);
  EXPECT_EQ(e.error_text(), "");
}

struct MatchCase {
  const char *field;
  const char *san;
  bool matches;
};

TEST(EpdRunner, BestMovesMatchWholeMovesOfTheField) {
  const MatchCase cases[] = {
      {"Nf3;", "Nf3", true},
      {"Nf3;", "Nf3+", false},
      {"Nf3+;", "Nf3", false},
      {"Nc3 Nf3;", "Nf3", true},
      {"Nf3 Nc3;", "Nf3", true},
      {" Nf3  Nc3 ;", "Nc3", true},
      {"Be4;", "e4", false},
      {"Rf1;", "f1", false},
      {"e8Q+ e8R+;", "e8R+", true},
      {"OO;", "OO", true},
      {"OOO;", "OO", false},
      {"Nf3; id \"Nc3\";", "Nc3", false},
      {";", "Nf3", false},
  };
  for (const MatchCase &c : cases)
    EXPECT_EQ(epd_move_matches(c.field, c.san), c.matches) << c.field << " / " << c.san;
}

struct ArgsCase {
  std::vector<std::string> args;
  uint64_t hash_mb;
  int time;
  uint64_t nodes;
};

TEST(CommandLine, DefaultsAndOverrides) {
  const ArgsCase cases[] = {
      {{"x.epd"}, 32, 1000, 0},
      {{"bench"}, 32, 1000, 0},
      {{"x.epd", "hash=64", "time=50", "nodes=1000"}, 64, 50, 1000},
      {{"x.epd", "time=0", "nodes=0"}, 32, 0, 0},
      {{"x.epd", "time=5", "time=7", "hash=1", "hash=2"}, 2, 7, 0},
      {{"x.epd", "--hash=8", "xnodes=9"}, 8, 1000, 9},
      {{"x.epd", "hash="}, 0, 1000, 0},
      {{"x.epd", "hash=abc"}, 0, 1000, 0},
      {{"x.epd", "hash=16time=5"}, 16, 1000, 0},  // one setting per argument
      {{"x.epd", "time=99999999999"}, 32, INT_MAX, 0},
      {{"x.epd", "nodes=-4", "other"}, 32, 1000, 0},
      {{"hash=4", "time=3"}, 32, 3, 0},  // the first argument is never a setting
  };
  for (const ArgsCase &c : cases) {
    std::vector<std::string> words = {"quillfeint"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(w.data());
    CommandLine cl = parse_command_line(int(argv.size()), argv.data());
    std::string what = words[1] + (words.size() > 2 ? " " + words[2] : "");
    EXPECT_EQ(cl.hash_bytes, c.hash_mb << 20) << what;
    EXPECT_EQ(cl.time, c.time) << what;
    EXPECT_EQ(cl.nodes, c.nodes) << what;
  }
}

TEST(CommandLine, ReadsLeadingDigitsOnly) {
  EXPECT_EQ(my_atoull("123abc"), 123u);
  EXPECT_EQ(my_atoull(" 12"), 0u);
  EXPECT_EQ(my_atoull("-12"), 0u);
  EXPECT_EQ(my_atoull(""), 0u);
  EXPECT_EQ(my_atoull("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(my_atoull("18446744073709551616"), UINT64_MAX);
}

// With neither a time nor a node budget every position is searched to the
// depth cap.
TEST(EpdRunner, ZeroTimeAndNodesMeanNoLimit) {
  EngineProcess e({fixture("epd_bare_kings.epd"), "time=0", "nodes=0"});
  std::vector<std::string> lines = e.read_all(60000);
  EXPECT_EQ(e.wait_exit(), 0);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines.back(), "result = 1/1");
  // The root is drawn by rule: the line is the move played alone.
  EXPECT_TRUE(std::regex_match(
      lines[lines.size() - 2],
      std::regex("info score cp 0 depth 127 nodes [0-9]+ time [0-9]+ pv [a-h][1-8][a-h][1-8]")))
      << lines[lines.size() - 2];
}

struct HashCase {
  const char *arg;
  const char *message;  // the first line, or its beginning when it ends with "using "
};

TEST(EpdRunner, UnusableHashSizesFallBack) {
  std::vector<HashCase> cases = {
      {"hash=0", "run_epd(): unusable hash size \"0 MB\", using the default 32 MB"},
      {"hash=abc", "run_epd(): unusable hash size \"0 MB\", using the default 32 MB"},
      {"hash=", "run_epd(): unusable hash size \"0 MB\", using the default 32 MB"},
  };
#ifndef QF_SANITIZE  // the sanitizer's allocator stops the program on huge requests
  cases.push_back(
      {"hash=4000000000", "run_epd(): cannot allocate hash size \"4000000000 MB\", using "});
#endif
  for (const HashCase &c : cases) {
    EngineProcess e({fixture("epd_bare_kings.epd"), c.arg, "nodes=5000"});
    std::vector<std::string> lines = e.read_all(60000);
    EXPECT_EQ(e.wait_exit(), 0) << c.arg;
    ASSERT_GE(lines.size(), 2u) << c.arg;
    std::string m = c.message;
    if (m.ends_with("using ")) {
      EXPECT_EQ(lines[0].rfind(m, 0), 0u) << lines[0];
      EXPECT_TRUE(std::regex_match(lines[0].substr(m.size()), std::regex("[0-9]+ MB"))) << lines[0];
    } else {
      EXPECT_EQ(lines[0], m);
    }
    EXPECT_EQ(lines.back(), "result = 1/1") << c.arg;
  }
}

struct FatalCase {
  std::string path;
  std::string error;
};

TEST(EpdRunner, FileErrorsEndWithStatusOne) {
  const FatalCase cases[] = {
      {"/nonexistent/x.epd", "Could not open EPD file /nonexistent/x.epd\n"},
      {fixture("epd_missing_bm.epd"), "missing \"bm\" line 2\n"},
      {fixture("epd_missing_semicolon.epd"), "missing \";\" line 1\n"},
      {fixture("epd_bad_position.epd"), "bad position line 2\n"},
  };
  for (const FatalCase &c : cases) {
    EngineProcess e({c.path, "nodes=1000"});
    std::vector<std::string> lines = e.read_all();
    EXPECT_EQ(e.wait_exit(), 1) << c.path;
    EXPECT_EQ(e.error_text(), c.error) << c.path;
    for (const std::string &l : lines) EXPECT_NE(l.rfind("result", 0), 0u) << c.path;
  }
}

}  // namespace
