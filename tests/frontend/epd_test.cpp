// The EPD runner and the command line that starts it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <regex>
#include <string>
#include <vector>

#include "frontend/numbers.h"
#include "frontend/command_line.h"
#include "frontend/epd.h"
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
// characters; the two misses are a forced move (the best move given is not
// legal there, which standard error says) and a miss whose later comment
// names the engine's move. A best move written without its check mark still
// names the move.
TEST(EpdRunner, EightOfTenSolved) {
  EngineProcess e({fixture("epd_eight_of_ten.epd"), "time=0", "nodes=20000"});
  ASSERT_TRUE(e.started());
  std::vector<std::string> lines = e.read_all(60000);
  EXPECT_EQ(e.wait_exit(), 0);
  std::vector<std::string> expect = {
      "played Bxa1 instead of Kg1 in this position 8/8/8/4B3/8/7k/8/r6K w - -",
      "played Ra8+ instead of Ra7 in this position 6k1/5ppp/8/8/8/8/8/R5K1 w - -",
      "result = 8/10",
  };
  EXPECT_EQ(summary_lines(lines), expect);
  EXPECT_EQ(e.error_text(), "run_epd(): no legal move \"Kg1\" for bm line 4\n");
}

// Fifteen mates in one written as standard notation writes them: castling
// both ways (also with zeros), promotions with "=", king moves with their
// letter, "#", no mark, a "+" on a mate, and a string holding "bm" and "am".
TEST(EpdRunner, StandardNotationSuite) {
  EngineProcess e({fixture("epd_standard_mates.epd"), "time=0", "nodes=20000"});
  std::vector<std::string> lines = e.read_all(60000);
  EXPECT_EQ(e.wait_exit(), 0);
  EXPECT_EQ(summary_lines(lines), std::vector<std::string>{"result = 15/15"});
  EXPECT_EQ(e.error_text(), "");
}

// "am": solved when the engine's move is none of them, alone or beside "bm";
// a miss keeps the form of the best-move line. Moves that name nothing are
// reported on standard error and never match.
TEST(EpdRunner, AvoidMovesAndUnknownMoves) {
  EngineProcess e({fixture("epd_avoid_moves.epd"), "time=0", "nodes=20000"});
  std::vector<std::string> lines = e.read_all(60000);
  EXPECT_EQ(e.wait_exit(), 0);
  std::vector<std::string> expect = {
      "played Ra8+ instead of avoiding Ra8# Rb1 in this position 6k1/5ppp/8/8/8/8/8/R5K1 w - -",
      "played Ra8+ instead of Rb8 Qh9 in this position 6k1/5ppp/8/8/8/8/8/R5K1 w - -",
      "result = 2/4",
  };
  EXPECT_EQ(summary_lines(lines), expect);
  EXPECT_EQ(e.error_text(), "run_epd(): no legal move \"Rb8\" for bm line 4\n"
                            "run_epd(): no legal move \"Qh9\" for bm line 4\n");
}

struct OperationsCase {
  const char *line;
  const char *ops;  // opcode [operands] ... each ended by ";" or "|" when left open
};

std::string describe(const std::vector<EpdOperation> &ops) {
  std::string s;
  for (const EpdOperation &op : ops) {
    s += op.opcode;
    for (const std::string &w : op.operands) s += " [" + w + "]";
    s += op.closed ? ";" : "|";
  }
  return s;
}

TEST(EpdOperations, OpcodesOperandsAndStrings) {
  const OperationsCase cases[] = {
      {"8/8/8/8/8/8/k7/7K w - - bm Kg1;", "bm [Kg1];"},
      {"8/8/8/8/8/8/k7/7K w - - bm  Kg1   Kg2 ;id \"x\";", "bm [Kg1] [Kg2];id [x];"},
      {"8/8/8/8/8/8/k7/7K w - - id \"bm e4;\"; bm Kg1;", "id [bm e4;];bm [Kg1];"},
      {"8/8/8/8/8/8/k7/7K w - - c0 \"a \\\"quoted\\\" word\"; am Kg1;",
       "c0 [a \"quoted\" word];am [Kg1];"},
      {"8/8/8/8/8/8/k7/7K w - - 0 1 bm Kg1;", "bm [Kg1];"},  // a full FEN's counters
      {"8/8/8/8/8/8/k7/7K w - - hmvc 0; fmvn 1;", "hmvc [0];fmvn [1];"},
      {"8/8/8/8/8/8/k7/7K\tw\t-\t-\tbm\tKg1;", "bm [Kg1];"},
      {"8/8/8/8/8/8/k7/7K w - - bm Kg1", "bm [Kg1]|"},
      {"8/8/8/8/8/8/k7/7K w - - id \"open", "id [open]|"},
      {"8/8/8/8/8/8/k7/7K w - - noop;", "noop;"},
      {"8/8/8/8/8/8/k7/7K w - -", ""},
      {"8/8/8/8/8/8/k7/7K w", ""},
  };
  for (const OperationsCase &c : cases)
    EXPECT_EQ(describe(epd_operations(c.line)), c.ops) << c.line;
  // The operand text as written, for the runner's report.
  std::vector<EpdOperation> ops =
      epd_operations("8/8/8/8/8/8/k7/7K w - - bm  Kg1   Kg2 ; c0 \"x\"");
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0].text, "Kg1   Kg2");
  EXPECT_EQ(ops[0].start, std::string("8/8/8/8/8/8/k7/7K w - - ").size());
}

struct ArgsCase {
  std::vector<std::string> args;
  uint64_t hash_mb;
  int time;
  uint64_t nodes;
  size_t unusable = 0, clamped = 0;  // messages of each kind
  int threads = 1;
};

TEST(CommandLine, DefaultsAndOverrides) {
  const ArgsCase cases[] = {
      {{"x.epd"}, 32, 1000, 0},
      {{"bench"}, 32, 1000, 0},
      {{"x.epd", "hash=64", "time=50", "nodes=1000"}, 64, 50, 1000},
      {{"x.epd", "time=0", "nodes=0"}, 32, 0, 0},
      {{"x.epd", "time=5", "time=7", "hash=1", "hash=2"}, 2, 7, 0},
      {{"x.epd", "--hash=8", "xnodes=9"}, 8, 1000, 9},
      // Values that are not whole numbers keep the default, with a message.
      {{"x.epd", "hash="}, 32, 1000, 0, 1},
      {{"x.epd", "hash=abc"}, 32, 1000, 0, 1},
      {{"x.epd", "hash=16time=5"}, 32, 1000, 0, 1},  // one setting per argument
      {{"x.epd", "time=abc", "time=-1", "time="}, 32, 1000, 0, 3},
      {{"x.epd", "nodes=-4", "other"}, 32, 1000, 0, 1},
      {{"x.epd", "nodes=12x", "time=7"}, 32, 7, 0, 1},
      {{"x.epd", "time=99999999999"}, 32, INT_MAX, 0},
      // Hash sizes are brought into the option's range.
      {{"x.epd", "hash=99999999999999999999"}, 8192, 1000, 0, 0, 1},
      {{"x.epd", "hash=8193"}, 8192, 1000, 0, 0, 1},
      {{"x.epd", "hash=0"}, 1, 1000, 0, 0, 1},
      {{"x.epd", "hash=8192", "hash=1"}, 1, 1000, 0},
      {{"hash=4", "time=3"}, 32, 3, 0},  // the first argument is never a setting
      // Thread counts are brought into 1..256 without a message.
      {{"bench", "threads=4"}, 32, 1000, 0, 0, 0, 4},
      {{"bench", "threads=0"}, 32, 1000, 0, 0, 0, 1},
      {{"bench", "threads=100000"}, 32, 1000, 0, 0, 0, 256},
      {{"bench", "threads=x"}, 32, 1000, 0, 1, 0, 1},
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
    EXPECT_EQ(cl.unusable.size(), c.unusable) << what;
    EXPECT_EQ(cl.clamped.size(), c.clamped) << what;
    EXPECT_EQ(cl.threads, c.threads) << what;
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

// A hash size outside the option's range is brought into it, with a message;
// one the machine cannot give falls back to the largest table it can.
TEST(EpdRunner, HashSizesOutsideTheRange) {
  std::vector<std::pair<const char *, const char *>> cases = {
      {"hash=0", "command_line(): hash size \"hash=0\" is outside 1..8192, using 1 MB"},
  };
#ifndef QF_SANITIZE  // run with an address-space limit, which the sanitizer cannot
  cases.push_back({"hash=99999999999999999999",
                   "command_line(): hash size \"hash=99999999999999999999\" is outside 1..8192, using 8192 MB"});
#endif
  for (const auto &[arg, message] : cases) {
    std::vector<std::string> args = {fixture("epd_bare_kings.epd"), arg, "nodes=5000"};
#ifdef QF_SANITIZE
    EngineProcess e(args);
#else
    EngineProcess e(qf_test::memory_limited(1500, args), "/bin/sh");
#endif
    std::vector<std::string> lines = e.read_all(60000);
    EXPECT_EQ(e.wait_exit(), 0) << arg;
    ASSERT_GE(lines.size(), 2u) << arg;
    EXPECT_EQ(lines[0], message);
    for (size_t i = 1; i < lines.size(); i++)
      EXPECT_TRUE(lines[i].rfind("info ", 0) == 0 || lines[i].rfind("run_epd(): cannot allocate ", 0) == 0 ||
                  i + 1 == lines.size())
          << lines[i];
    EXPECT_EQ(lines.back(), "result = 1/1") << arg;
  }
}

// A setting that is not a number ends the run before any search, as the
// runner's other errors do.
TEST(EpdRunner, UnusableNumbersEndWithStatusOne) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"time=abc"}, "command_line(): time is not a number \"time=abc\"\n"},
      {{"time=-1"}, "command_line(): time is not a number \"time=-1\"\n"},
      {{"time="}, "command_line(): time is not a number \"time=\"\n"},
      {{"hash=lots", "nodes=1e6"},
       "command_line(): hash size is not a number \"hash=lots\"\n"
       "command_line(): node budget is not a number \"nodes=1e6\"\n"},
  };
  for (const auto &[args, error] : cases) {
    std::vector<std::string> argv = {fixture("epd_bare_kings.epd")};
    argv.insert(argv.end(), args.begin(), args.end());
    EngineProcess e(argv);
    EXPECT_EQ(e.read_all(), std::vector<std::string>{}) << args[0];
    EXPECT_EQ(e.wait_exit(), 1) << args[0];
    EXPECT_EQ(e.error_text(), error);
  }
}

// "bench" says what it could not use and runs with a sound value.
TEST(Bench, UnusableOrHugeNumbersGetAMessage) {
#ifdef QF_SANITIZE
  GTEST_SKIP() << "runs with an address-space limit, which the sanitizer cannot";
#endif
  const std::pair<const char *, const char *> cases[] = {
      {"hash=99999999999999999999",
       "command_line(): hash size \"hash=99999999999999999999\" is outside 1..8192, using 8192 MB"},
      {"hash=abc", "command_line(): hash size is not a number \"hash=abc\", using the default"},
  };
  for (const auto &[arg, message] : cases) {
    EngineProcess e(qf_test::memory_limited(1500, {"bench", arg}), "/bin/sh");
    EXPECT_TRUE(e.expect_line(message, 60000));
    std::string line;
    do {
      auto next = e.read_line(60000);
      ASSERT_TRUE(next) << arg;
      line = *next;
    } while (line.rfind("benchmark(): cannot allocate ", 0) == 0);
    EXPECT_EQ(line.rfind("fen: ", 0), 0u) << line;  // the benchmark runs; the rest is not waited for
  }
}

struct FatalCase {
  std::string path;
  std::string error;
};

TEST(EpdRunner, FileErrorsEndWithStatusOne) {
  // A FIFO without a writer would block the runner for good, a folder would
  // read as no positions: both are refused at once.
  const std::string fifo = testing::TempDir() + "/epd-fifo-" + std::to_string(getpid()) + ".epd";
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = QF_FIXTURES;
  const FatalCase cases[] = {
      {"/nonexistent/x.epd", "Could not open EPD file /nonexistent/x.epd\n"},
      {folder, "run_epd(): not a regular file \"" + folder + "\"\n"},
      {fifo, "run_epd(): not a regular file \"" + fifo + "\"\n"},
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
  unlink(fifo.c_str());
}

}  // namespace
