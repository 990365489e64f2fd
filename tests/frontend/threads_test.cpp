// The Threads option seen from an interface: one thread repeats itself to the
// line, several threads keep every limit and answer with a legal move, and
// stop, quit and a change of Threads behave during a many-thread search as
// they do with one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "board/board.h"
#include "eval/eval.h"
#include "frontend/commands.h"
#include "support/engine_process.h"

#if defined(__linux__)
#include <dirent.h>
#include <sched.h>
#endif

namespace {

using qf_test::EngineProcess;
using qf_test::prefix;

class Threads : public qf_test::EngineTest {};

const char *const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

// The searches of the reproducibility check: a few positions, node limits
// that end inside an iteration.
const std::vector<std::string> Session = {
    "position startpos", "go nodes 40000",
    std::string("position fen ") + Kiwipete, "go nodes 60000",
    "position startpos moves e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4", "go nodes 25000",
};

// Every line up to and including the next "bestmove", with the time field of
// the info lines (the one thing allowed to differ) cut out.
std::vector<std::string> lines_to_bestmove(EngineProcess &e) {
  static const std::regex time_field(" time [0-9]+");
  std::vector<std::string> seen;
  EXPECT_TRUE(e.read_until(prefix("bestmove "), &seen)) << e.recent();
  for (std::string &l : seen) l = std::regex_replace(l, time_field, "");
  return seen;
}

// Runs the session's searches on e after the given set-up lines.
std::vector<std::string> run_session(EngineProcess &e, const std::vector<std::string> &setup) {
  std::vector<std::string> out;
  e.send_lines(setup);
  for (size_t i = 0; i < Session.size(); i += 2) {
    e.send_lines({Session[i], Session[i + 1]});
    std::vector<std::string> lines = lines_to_bestmove(e);
    out.insert(out.end(), lines.begin(), lines.end());
  }
  return out;
}

TEST_F(Threads, OneThreadRepeatsItsInfoLinesExactly) {
  std::vector<std::string> runs[3];
  runs[0] = run_session(e, {});
  ASSERT_TRUE(fresh_engine());
  runs[1] = run_session(e, {"setoption name Threads value 1"});
  // Four threads first, then back to one on emptied tables: nothing of the
  // helpers is left to change the search.
  ASSERT_TRUE(fresh_engine());
  run_session(e, {"setoption name Threads value 4"});
  runs[2] = run_session(e, {"setoption name Threads value 1", "setoption name Clear Hash"});
  ASSERT_GT(runs[0].size(), 20u);
  EXPECT_EQ(runs[1], runs[0]);
  EXPECT_EQ(runs[2], runs[0]);
}

// The fields of an info line: the number after " name ", or -1.
long long field(const std::string &line, const char *name) {
  std::string key = std::string(" ") + name + " ";
  size_t p = line.find(key);
  return p == std::string::npos ? -1 : std::atoll(line.c_str() + p + key.size());
}

bool legal_reply(const char *fen, const std::string &bestmove) {
  static Board b;
  init_tables();
  if (!load_fen(&b, fen)) return false;
  return play_move_text(&b, bestmove.c_str() + std::strlen("bestmove "));
}

struct LimitCase {
  const char *go;
  long long nodes;     // the node limit, or 0
  int depth;           // the depth the last info line must have, or 0
  int movetime;        // the time limit, or 0
};

// Four threads: the node limit counts every worker, the depth is reached,
// the time is kept; each search ends with a legal move.
TEST_F(Threads, FourThreadsKeepTheLimits) {
  const LimitCase cases[] = {
      {"go nodes 200000", 200000, 0, 0},
      {"go nodes 5000", 5000, 0, 0},
      // The helpers may use up the budget before the main worker has a move:
      // it still answers with one.
      {"go nodes 1", 1, 0, 0},
      {"go depth 9", 0, 9, 0},
      {"go movetime 500", 0, 0, 500},
  };
  e.send_lines({"setoption name Threads value 4", "setoption name Verbose value false",
                std::string("position fen ") + Kiwipete, "isready"});
  ASSERT_TRUE(e.read_until("readyok"));
  for (const LimitCase &c : cases) {
    SCOPED_TRACE(c.go);
    auto start = std::chrono::steady_clock::now();
    e.send(c.go);
    std::vector<std::string> lines = lines_to_bestmove(e);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                    start).count();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(legal_reply(Kiwipete, lines.back())) << lines.back();
    const std::string &last = lines[lines.size() - 2];
    ASSERT_EQ(last.rfind("info score ", 0), 0u) << last;
    // Each worker checks the total every 1024 of its nodes: the total may
    // pass the limit by that much per worker.
    if (c.nodes) {
      EXPECT_LE(field(last, "nodes"), c.nodes + 4 * 1024) << last;
    }
    if (c.depth) {
      EXPECT_EQ(field(last, "depth"), c.depth) << last;
    }
    // Not before its time; a search that ignored it would never end, and
    // the read's timeout would tell (how late it ends depends on the load).
    if (c.movetime) {
      EXPECT_GE(ms, c.movetime - 1);
    }
  }
}

// "stop" and "quit" end a four-thread search, "isready" is answered while it
// runs, and a Threads change waits for "bestmove". An infinite search ends
// only by them, so the reads' own timeouts tell; how soon is no test's
// business (on two busy cores the helpers, in the idle class, may take a
// second to see the stop).
TEST_F(Threads, StopIsreadyAndQuitDuringAFourThreadSearch) {
  e.send_lines({"setoption name Threads value 4", "setoption name Verbose value false",
                "position startpos", "go infinite"}, 200);
  e.send_lines({"setoption name Threads value 2", "isready"});
  std::vector<std::string> seen;
  ASSERT_TRUE(e.read_until("readyok", &seen));
  for (const std::string &l : seen) EXPECT_NE(l.rfind("bestmove", 0), 0u) << "answered before stop";
  // The change has not been made yet: the listing still shows 4.
  e.send("uci");
  ASSERT_TRUE(e.read_until("option name Threads type spin default 4 min 1 max 256"));
  ASSERT_TRUE(e.read_until("uciok"));

  e.send("stop");
  ASSERT_TRUE(e.read_until(prefix("bestmove ")));
  e.send("uci");
  ASSERT_TRUE(e.read_until("option name Threads type spin default 2 min 1 max 256"));
  ASSERT_TRUE(e.read_until("uciok"));

  e.send("go infinite", 200);
  e.send("quit");
  ASSERT_TRUE(e.read_until(prefix("bestmove ")));
  EXPECT_EQ(e.wait_exit(), 0);
}

// The helpers search the same root moves as the main worker: with
// searchmoves and several lines the answer stays among the moves given.
TEST_F(Threads, FourThreadsSearchOnlyTheMovesGiven) {
  e.send_lines({"setoption name Threads value 4", "setoption name Verbose value false",
                "setoption name MultiPV value 2", "position startpos",
                "go depth 8 searchmoves a2a3 h2h3 b1a3"});
  std::vector<std::string> lines = lines_to_bestmove(e);
  ASSERT_FALSE(lines.empty());
  const std::string &best = lines.back();
  EXPECT_TRUE(best == "bestmove a2a3" || best == "bestmove h2h3" || best == "bestmove b1a3") << best;
  for (const std::string &l : lines) {
    size_t pv = l.find(" pv ");
    if (pv == std::string::npos) continue;
    std::string first = l.substr(pv + 4, 4);
    EXPECT_TRUE(first == "a2a3" || first == "h2h3" || first == "b1a3") << l;
  }
}

TEST_F(Threads, CountsOutsideTheRangeAreBroughtIntoIt) {
  ASSERT_TRUE(qf_test::run_exchanges(e, {
      {{"setoption name Threads value 0", "isready"},
       {"setoption(): Threads value \"0\" is outside 1..256, using 1", "readyok"}},
      {{"setoption name Threads value 100000", "isready"},
       {"setoption(): Threads value \"100000\" is outside 1..256, using 256", "readyok"}},
      {{"setoption name Threads value 3", "position startpos", "go depth 4"},
       {prefix("bestmove ")}, qf_test::Skip},
  }));
}

#if defined(__linux__) && !defined(QF_ENGINE_EMULATED)
// The scheduling class of each of the engine's threads but the main thread
// (whose id is the process's).
std::vector<int> helper_policies(pid_t pid) {
  std::vector<int> out;
  DIR *d = opendir(("/proc/" + std::to_string(pid) + "/task").c_str());
  if (!d) return out;
  while (dirent *e = readdir(d)) {
    const pid_t tid = pid_t(std::atoi(e->d_name));
    if (tid > 0 && tid != pid) out.push_back(sched_getscheduler(tid));
  }
  closedir(d);
  return out;
}

// With more threads than the processors the engine may run on, the helpers
// run in the idle class, so that the main thread, which answers the input
// and keeps the clock, is not kept waiting behind them; with no more threads
// than processors they run as the main thread does.
TEST_F(Threads, HelpersGiveWayOnlyWhenThreadsOutnumberProcessors) {
  cpu_set_t own;
  ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
  int first = 0;
  while (!CPU_ISSET(first, &own)) first++;
  struct PolicyCase {
    std::string cpus;  // taskset's list; empty: not pinned
    int threads;
    long idle_helpers;  // threads in the idle class
  };
  std::vector<PolicyCase> cases = {{std::to_string(first), 3, 2}, {std::to_string(first), 1, 0}};
  if (CPU_COUNT(&own) >= 2) cases.push_back({"", 2, 0});
  for (const PolicyCase &c : cases) {
    SCOPED_TRACE("cpus " + c.cpus + ", Threads " + std::to_string(c.threads));
    const std::string run = c.cpus.empty() ? "exec \"$0\"" : "exec taskset -c " + c.cpus + " \"$0\"";
    e.restart({"-c", run, QF_ENGINE_PATH}, "/bin/sh");
    ASSERT_TRUE(e.expect_banner());
    // Once the helpers have searched, each has taken its class.
    e.send_lines({"setoption name Threads value " + std::to_string(c.threads), "position startpos",
                  "go depth 6"});
    ASSERT_TRUE(e.read_until(prefix("bestmove ")));
    // A sanitizer's runtime may add a thread of its own, in the normal class.
    const std::vector<int> policies = helper_policies(e.pid());
    EXPECT_GE(int(policies.size()), c.threads - 1);
    EXPECT_EQ(std::count(policies.begin(), policies.end(), SCHED_IDLE), c.idle_helpers);
    EXPECT_EQ(sched_getscheduler(e.pid()), SCHED_OTHER) << "the main thread";
  }
}
#endif

}  // namespace
