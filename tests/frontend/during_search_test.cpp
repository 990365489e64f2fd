// Lines that arrive while "go" is searching: some act at once, those that
// would change the board or the table wait for "bestmove", and "quit" or the
// end of input stop the search and end the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/engine_process.h"

namespace {

using qf_test::EngineProcess;
using qf_test::prefix;

// White's only legal move is Kxg2.
const char *ForcedFen = "position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1";

// Index of the first line that is or begins with text (prefix when the text
// ends in a space), or -1.
int find(const std::vector<std::string> &lines, const std::string &text) {
  for (size_t i = 0; i < lines.size(); i++)
    if (text.back() == ' ' ? lines[i].rfind(text, 0) == 0 : lines[i] == text) return int(i);
  return -1;
}

TEST(DuringSearch, WaitingLinesRunInOrderAfterBestmove) {
  EngineProcess e;
  ASSERT_TRUE(e.expect_banner());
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
TEST(DuringSearch, StopInTheSameWriteAsIsready) {
  EngineProcess e;
  ASSERT_TRUE(e.expect_banner());
  ASSERT_TRUE(e.send("go infinite", 300));
  ASSERT_TRUE(e.send_raw("isready\nstop\n"));
  ASSERT_TRUE(e.expect_lines({"readyok", prefix("bestmove ")}, qf_test::Skip));
  e.send("quit");
  EXPECT_EQ(e.wait_exit(), 0);
}

TEST(DuringSearch, QuitOrEndOfInputEndsAfterBestmove) {
  for (bool end_of_input : {false, true}) {
    SCOPED_TRACE(end_of_input ? "end of input" : "quit");
    EngineProcess e;
    ASSERT_TRUE(e.expect_banner());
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

// The node count of the last score line before "bestmove" of a "go depth".
std::string nodes_of_search(EngineProcess &e, const std::string &go) {
  std::vector<std::string> out;
  e.send(go);
  if (!e.read_until(prefix("bestmove "), &out)) return "no bestmove";
  for (auto it = out.rbegin(); it != out.rend(); ++it) {
    size_t at = it->find(" nodes ");
    if (it->rfind("info score ", 0) == 0 && at != std::string::npos)
      return it->substr(at + 7, it->find(' ', at + 7) - at - 7);
  }
  return "no score line";
}

// "Clear Hash" during a search runs after "bestmove": the search it would
// have emptied the table under keeps filling it, so a clear at once would
// leave a warm table, and the next search would need fewer nodes than a
// fresh engine's.
TEST(DuringSearch, ClearHashWaitsForBestmove) {
  EngineProcess e;
  ASSERT_TRUE(e.expect_banner());
  e.send("setoption name Verbose value false");
  const std::string fresh = nodes_of_search(e, "go depth 7");
  EXPECT_NE(nodes_of_search(e, "go depth 7"), fresh) << "a warm table changes nothing here";
  ASSERT_TRUE(e.send("go infinite", 200));
  ASSERT_TRUE(e.send("setoption name Clear Hash", 300));
  ASSERT_TRUE(e.send("stop"));
  ASSERT_TRUE(e.read_until(prefix("bestmove ")));
  EXPECT_EQ(nodes_of_search(e, "go depth 7"), fresh);
  e.send("quit");
  EXPECT_EQ(e.wait_exit(), 0);
}

TEST(DuringSearch, StopAtThePromptDoesNotStopTheNextSearch) {
  EngineProcess e;
  ASSERT_TRUE(e.expect_banner());
  ASSERT_TRUE(qf_test::run_exchanges(e, {
      {{"stop", "go depth 3"}, {prefix("info score "), prefix("info score "), prefix("info score "),
                                prefix("bestmove ")}, qf_test::Skip},
  }));
  e.send("quit");
  EXPECT_EQ(e.wait_exit(), 0);
}

}  // namespace
