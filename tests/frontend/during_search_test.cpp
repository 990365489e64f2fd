// Lines that arrive while "go" is searching: some act at once, those that
// would change the board or the table wait for "bestmove", and "quit" or the
// end of input stop the search and end the program.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "support/engine_process.h"

namespace {

using qf_test::EngineProcess;
using qf_test::nodes_of_search;
using qf_test::prefix;

class DuringSearch : public qf_test::EngineTest {};

// White's only legal move is Kxg2.
const char *ForcedFen = "position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1";

// Index of the first line that is or begins with text (prefix when the text
// ends in a space), or -1.
int find(const std::vector<std::string> &lines, const std::string &text) {
  for (size_t i = 0; i < lines.size(); i++)
    if (text.back() == ' ' ? lines[i].rfind(text, 0) == 0 : lines[i] == text) return int(i);
  return -1;
}

TEST_F(DuringSearch, WaitingLinesRunInOrderAfterBestmove) {
  ASSERT_TRUE(e.send("go infinite", 300));
  ASSERT_TRUE(e.send_lines({"perft 1", ForcedFen, "go depth 1", "setoption name Hash value 2",
                            "ucinewgame", "isready", "stop"}));
  std::vector<std::string> out;
  ASSERT_TRUE(e.read_until("bestmove h1g2", &out));
  int ready = find(out, "readyok");
  int first = find(out, "bestmove ");
  int perft = find(out, "perft(1) = 20");  // of the initial position: before the new one
  ASSERT_GE(ready, 0);
  ASSERT_GE(perft, 0);
  EXPECT_LT(ready, first) << "isready is answered during the search";
  EXPECT_LT(first, perft) << "perft waits for bestmove";
  EXPECT_EQ(std::count_if(out.begin(), out.end(), [](auto &l) { return l.rfind("bestmove", 0) == 0; }),
            2);
  ASSERT_TRUE(e.send("isready"));
  ASSERT_TRUE(e.read_until("readyok"));
  e.close_input();
  EXPECT_EQ(e.wait_exit(), 0);
}

// A GUI may write both lines at once; the second must not sit unseen in the
// reader's buffer while the search goes on.
TEST_F(DuringSearch, StopInTheSameWriteAsIsready) {
  ASSERT_TRUE(e.send("go infinite", 300));
  ASSERT_TRUE(e.send_raw("isready\nstop\n"));
  ASSERT_TRUE(e.expect_lines({"readyok", prefix("bestmove ")}, qf_test::Skip));
}

TEST_F(DuringSearch, QuitOrEndOfInputEndsAfterBestmove) {
  for (bool end_of_input : {false, true}) {
    SCOPED_TRACE(end_of_input ? "end of input" : "quit");
    ASSERT_TRUE(fresh_engine());
    ASSERT_TRUE(e.send("go infinite", 300));
    ASSERT_TRUE(e.send_lines({ForcedFen, "go depth 1"}));  // dropped: the program ends
    if (end_of_input)
      e.close_input();
    else
      ASSERT_TRUE(e.send("quit"));
    auto out = e.read_all();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u) << e.recent();
    EXPECT_EQ(find(out, "bestmove h1g2"), -1);
    EXPECT_EQ(e.wait_exit(), 0);
  }
}

// "Clear Hash" during a search runs after "bestmove": the search it would
// have emptied the table under keeps filling it, so a clear at once would
// leave a warm table, and the next search would need fewer nodes than a
// fresh engine's.
TEST_F(DuringSearch, ClearHashWaitsForBestmove) {
  e.send("setoption name Verbose value false");
  const std::string fresh = nodes_of_search(e, "go depth 7");
  EXPECT_NE(nodes_of_search(e, "go depth 7"), fresh) << "a warm table changes nothing here";
  ASSERT_TRUE(e.send("go infinite", 200));
  ASSERT_TRUE(e.send("setoption name Clear Hash", 300));
  ASSERT_TRUE(e.send("stop"));
  ASSERT_TRUE(e.read_until(prefix("bestmove ")));
  EXPECT_EQ(nodes_of_search(e, "go depth 7"), fresh);
}

TEST_F(DuringSearch, StopAtThePromptDoesNotStopTheNextSearch) {
  ASSERT_TRUE(qf_test::run_exchanges(e, {
      {{"stop", "go depth 3"}, {prefix("info score "), prefix("info score "), prefix("info score "),
                                prefix("bestmove ")}, qf_test::Skip},
  }));
}

// "go infinite" never ends by itself: where the search is over at once (no
// legal move, one legal move, the depth cap reached in a bare ending) the
// bestmove waits for "stop", and meanwhile the engine answers as during a
// search.
struct HeldCase {
  const char *position;
  const char *bestmove;
};

TEST_F(DuringSearch, InfiniteSearchHoldsItsBestmoveUntilStop) {
  const HeldCase cases[] = {
      {"position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -", "bestmove 0000"},
      {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - -", "bestmove 0000"},
      {ForcedFen, "bestmove h1g2"},
      {"position fen 8/8/8/8/8/8/k7/7K w - -", nullptr},
  };
  ASSERT_TRUE(e.send("setoption name Verbose value false"));
  for (const HeldCase &c : cases) {
    SCOPED_TRACE(c.position);
    ASSERT_TRUE(e.send_lines({c.position, "go infinite"}));
    std::vector<std::string> out;
    ASSERT_TRUE(e.send_lines({"isready", "position startpos", "uci"}, 0));
    ASSERT_TRUE(e.read_until("uciok", &out));
    while (auto line = e.read_line(300)) out.push_back(*line);  // whatever else comes
    EXPECT_EQ(find(out, "bestmove "), -1) << "bestmove before stop";
    EXPECT_GE(find(out, "readyok"), 0);
    ASSERT_TRUE(e.send("stop"));
    if (c.bestmove)
      EXPECT_TRUE(e.read_until(c.bestmove));
    else
      EXPECT_TRUE(e.read_until(prefix("bestmove ")));
    // "position startpos" waited for the bestmove, and runs now.
    ASSERT_TRUE(e.send_lines({"go depth 1"}));
    ASSERT_TRUE(e.read_until(prefix("info score ")));
    ASSERT_TRUE(e.read_until(prefix("bestmove ")));
  }
}

TEST_F(DuringSearch, HeldBestmoveIsReleasedByQuitOrTheEndOfInput) {
  for (const char *end : std::initializer_list<const char *>{"quit", "", nullptr}) {
    SCOPED_TRACE(!end ? "end of input" : *end ? end : "an empty line");
    ASSERT_TRUE(fresh_engine());
    ASSERT_TRUE(e.send_lines({ForcedFen, "go infinite", "go depth 1"}, 0));
    ASSERT_TRUE(e.read_until(prefix("info score ")));
    ASSERT_TRUE(e.quiet_for(300)) << "bestmove before the end";
    if (end)
      ASSERT_TRUE(e.send(end));
    else
      e.close_input();
    auto out = e.read_all();
    ASSERT_EQ(out.size(), 1u) << e.recent();  // the waiting "go depth 1" is dropped
    EXPECT_EQ(out[0], "bestmove h1g2");
    EXPECT_EQ(e.wait_exit(), 0);
  }
}

// While it holds its bestmove the engine waits for input without using the
// processor: a held second costs hardly more than a session without one.
TEST_F(DuringSearch, HoldingWaitsWithoutSpinning) {
  auto cpu_ms_of_children = [] {
    rusage u;
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
  };
  double cost[2];
  for (int held = 0; held < 2; held++) {
    double before = cpu_ms_of_children();
    {
      ASSERT_TRUE(fresh_engine());
      ASSERT_TRUE(e.send_lines({ForcedFen, held ? "go infinite" : "go depth 1"}));
      if (held) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_TRUE(e.send("stop"));
      }
      ASSERT_TRUE(e.read_until("bestmove h1g2"));
      e.send("quit");
      ASSERT_EQ(e.wait_exit(), 0);
    }
    cost[held] = cpu_ms_of_children() - before;
  }
  EXPECT_LT(cost[1] - cost[0], 500.0) << "processor time: " << cost[0] << " ms without a hold, "
                                      << cost[1] << " ms with a held second and a half";
}

}  // namespace
