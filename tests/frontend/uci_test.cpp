// The command loop seen from outside, as an interface sees it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/engine_process.h"

namespace {

using qf_test::prefix;
using qf_test::run_exchanges;

class Uci : public qf_test::EngineTest {};

std::vector<qf_test::Expect> uci_reply(const char *hash) {
  return {"id name Quillfeint 3.7.1",
          "id author the Quillfeint developers",
          std::string("option name Hash type spin default ") + hash + " min 1 max 8192",
          "option name Threads type spin default 1 min 1 max 256",
          "option name Verbose type check default true",
          "option name AutoClearHash type check default false",
          "option name TimeBuffer type spin default 100 min 0 max 5000",
          "option name Ponder type check default false",
          "option name MultiPV type spin default 1 min 1 max 256",
          "option name Skill Level type spin default 20 min 0 max 20",
          "option name Clear Hash type button",
          "option name UCI_Chess960 type check default false",
          "option name UCI_AnalyseMode type check default false",
          "option name SyzygyPath type string default <empty>",
          "option name SyzygyProbeDepth type spin default 1 min 1 max 100",
          "option name Syzygy50MoveRule type check default true",
          "option name SyzygyProbeLimit type spin default 7 min 0 max 7",
          "option name UCI_ShowWDL type check default false",
          "option name UCI_LimitStrength type check default false",
          "option name UCI_Elo type spin default 1500 min 400 max 2150",
          "option name Use NNUE type check default false",
          "option name EvalFile type string default <empty>",
          "uciok"};
}

// The banner itself is the fixture's first check.
TEST_F(Uci, BannerThenIdentityAndOptions) {
  auto hash_1 = uci_reply("1");
  hash_1.insert(hash_1.begin(), "setoption(): Hash value \"0\" is outside 1..8192, using 1 MB");
  ASSERT_TRUE(run_exchanges(e, {
      {{"uci"}, uci_reply("32")},
      {{"setoption name Hash value 64", "uci"}, uci_reply("64")},
      {{"setoption name hash value 16", "uci"}, uci_reply("64")},
      {{"setoption name Hash value 0", "uci"}, hash_1},
      {{"isready"}, {"readyok"}},
  }));
}

TEST_F(Uci, UnknownCommandsAreReportedAndTheLoopGoesOn) {
  ASSERT_TRUE(run_exchanges(e, {
      {{"UCI"}, {"loop_step(): unknown command \"UCI\""}},
      {{"goo depth 3"}, {"loop_step(): unknown command \"goo\""}},
      {{"   isready   "}, {"readyok"}},
      // No reply from these.
      {{"stop", "ucinewgame", "setoption", "setoption name Threads value 4", "isready"}, {"readyok"}},
      // Accepted without a word, whatever follows them.
      {{"debug on", "debug off", "debug", "register later", "register name A Tester code 1234",
        "setoption name Clear Hash", "setoption name Clear Hash value now", "isready"},
       {"readyok"}},
  }));
  e.send("quit");
  EXPECT_EQ(e.wait_exit(), 0);
  EXPECT_EQ(e.error_text(), "");
}

// A client may end its lines in CR LF and put tabs between words; a carriage
// return inside a line is still part of it.
TEST_F(Uci, CarriageReturnAtTheEndAndTabsBetweenWords) {
  ASSERT_TRUE(run_exchanges(e, {
      {{"uci\r"}, uci_reply("32")},
      {{"isready\r"}, {"readyok"}},
      {{"\tisready\t\t"}, {"readyok"}},
      {{"isready\tnow"}, {"readyok"}},
      {{"setoption\tname Verbose\tvalue false\r", "position\tfen 7k/8/8/8/8/8/8/K6Q\tb - -\r",
        "go\tdepth 1\r"},
       {prefix("info score cp -1081 depth 1 "), "bestmove h8g7"}},
      {{"is\rready"}, {"loop_step(): unknown command \"is\rready\""}},
  }));
  e.send("quit\r");
  EXPECT_EQ(e.wait_exit(), 0);
  EXPECT_EQ(e.error_text(), "");
}

TEST_F(Uci, ProgramEndsWithStatusZero) {
  struct {
    const char *what;
    std::string input;
    bool close_input;
    std::vector<std::string> output;
  } cases[] = {
      {"quit", "quit\n", false, {}},
      {"empty line", "\n", false, {}},
      {"line of spaces", "    \n", false, {}},
      {"end of input", "", true, {}},
      {"nothing runs after quit", "isready\nquit\nisready\n", false, {"readyok"}},
      {"nothing runs after an empty line", "isready\n\nisready\n", false, {"readyok"}},
      {"last line without newline", "isready", true, {"readyok"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fresh_engine());
    ASSERT_TRUE(e.send_raw(c.input));
    if (c.close_input) e.close_input();
    EXPECT_EQ(e.read_all(), c.output);
    EXPECT_EQ(e.wait_exit(), 0);
  }
}

TEST_F(Uci, LongLinesAreReadWhole) {
  const std::string word(100000, 'x');
  ASSERT_TRUE(run_exchanges(e, {
      {{word}, {"loop_step(): unknown command \"" + word + "\""}},
      {{"isready" + std::string(100000, ' ') + "and more"}, {"readyok"}},
      {{"isready"}, {"readyok"}},
  }));
  e.close_input();
  EXPECT_EQ(e.wait_exit(), 0);
}

// "go", "perft" and "eval" have a position before the first "position".
TEST_F(Uci, InitialPositionFromStartUp) {
  ASSERT_TRUE(run_exchanges(e, {
      {{"perft 2"}, {"perft(2) = 400"}, qf_test::Skip},
      {{"go depth 2"}, {prefix("bestmove ")}, qf_test::Skip},
      {{"isready"}, {"readyok"}},
  }));
  e.close_input();
  EXPECT_EQ(e.wait_exit(), 0);
}

// With the address space limited, a large Hash falls back to a table that
// fits, says so once, and the engine plays on.
// Resident memory of a process in MB (its VmRSS line), or -1.
long resident_mb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string word;
  while (status >> word)
    if (word == "VmRSS:" && status >> word) return std::stol(word) / 1024;
  return -1;
}

// The hash table is in memory once "readyok" comes: the default one from the
// start, a resized one as soon as "setoption" has sized it; no search's clock
// pays for its pages. A smaller table gives the memory back.
TEST_F(Uci, HashTableIsResidentWhenReady) {
  struct {
    const char *setoption;
    long at_least_mb, below_mb;
  } steps[] = {
      {nullptr, 32, 256},
      {"setoption name Hash value 256", 256, 100000},
      {"setoption name Hash value 64", 64, 256},
  };
  for (const auto &step : steps) {
    SCOPED_TRACE(step.setoption ? step.setoption : "start-up");
    if (step.setoption) {
      ASSERT_TRUE(e.send(step.setoption));
    }
    ASSERT_TRUE(run_exchanges(e, {{{"isready"}, {"readyok"}}}));
    long mb = resident_mb(e.pid());
    EXPECT_GE(mb, step.at_least_mb);
    EXPECT_LT(mb, step.below_mb);
  }
}

TEST_F(Uci, HashThatCannotBeAllocated) {
#ifdef QF_SANITIZE
  GTEST_SKIP() << "the sanitizer needs more address space than the limit leaves";
#else
  e.restart({"-c", "ulimit -v 1500000 && exec " QF_ENGINE_PATH}, "/bin/sh");
  ASSERT_TRUE(e.expect_banner());
  ASSERT_TRUE(run_exchanges(e, {
      {{"setoption name Hash value 8192"}, {prefix("hash_from_option(): cannot allocate 8192 MB, using ")}},
      {{"isready"}, {"readyok"}},
  }));
  std::vector<std::string> out;
  ASSERT_TRUE(e.send("go depth 2"));
  ASSERT_TRUE(e.read_until(prefix("bestmove "), &out));
  for (const auto &line : out) EXPECT_EQ(line.find("hash_from_option"), std::string::npos) << line;
  e.send("quit");
  EXPECT_EQ(e.wait_exit(), 0);
#endif
}

}  // namespace
