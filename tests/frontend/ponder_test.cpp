// Pondering as an interface drives it: the "Ponder" option, the reply that
// "bestmove" names after "ponder", and "go ponder" held until "ponderhit",
// "stop" or "quit".
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

#include "board/board.h"
#include "eval/eval.h"
#include "frontend/commands.h"
#include "frontend/uci.h"
#include "support/engine_process.h"

namespace {

using qf_test::prefix;

class PonderOption : public qf_test::EngineTest {};
class GoPonder : public qf_test::EngineTest {};

// The engine's replies are then played on the command loop's own board, in
// this process, which needs the tables.
class PonderReply : public qf_test::EngineTest {
 protected:
  static void SetUpTestSuite() { init_tables(); }
};

struct ReplyCase {
  const char *position;  // the "position" line
  const char *go;
  bool has_reply;        // whether "bestmove" must carry "ponder <move>"
};

// With Ponder on, the reply must be a legal move after the best move; after a
// mate there is none to name.
TEST_F(PonderReply, ReplyIsLegalAfterTheBestMove) {
  const ReplyCase cases[] = {
      {"position startpos", "go depth 6", true},
      {"position startpos moves e2e4 c7c5 g1f3 d7d6", "go movetime 200", true},
      {"position fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
       "go depth 4", false},  // Qxf7 mates
      {"position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1", "go depth 3", true},  // Kxg2 is forced
  };
  e.send_lines({"setoption name Verbose value false", "setoption name Ponder value true"});
  for (const ReplyCase &c : cases) {
    SCOPED_TRACE(std::string(c.position) + " / " + c.go);
    e.send_lines({c.position, c.go});
    std::vector<std::string> out;
    ASSERT_TRUE(e.read_until(prefix("bestmove "), &out));
    std::smatch m;
    const std::string &line = out.back();
    ASSERT_TRUE(std::regex_match(line, m, std::regex("bestmove (\\S+)( ponder (\\S+))?"))) << line;
    EXPECT_EQ(m[2].matched, c.has_reply) << line;
    // The best move onto the command loop's board, then the reply by itself.
    std::string line_to_best = std::string(c.position).substr(9);
    line_to_best += (line_to_best.find(" moves ") == std::string::npos ? " moves " : " ") + m[1].str();
    cmd_position(line_to_best.c_str());
    ASSERT_GT(int(B.st - B.game_stack), 0) << "best move not played: " << line;
    if (m[2].matched) {
      EXPECT_TRUE(play_move_text(&B, m[3].str().c_str())) << "reply not legal: " << line;
    }
  }
}

TEST_F(PonderOption, OffByDefaultAndNoReplyNamed) {
  e.send_lines({"setoption name Verbose value false", "position startpos", "go depth 5"});
  std::vector<std::string> out;
  ASSERT_TRUE(e.read_until(prefix("bestmove "), &out));
  EXPECT_TRUE(std::regex_match(out.back(), std::regex("bestmove [a-h][1-8][a-h][1-8]"))) << out.back();
}

// White's only legal move is Kxg2: the search ends at depth 1 by itself.
const char *Forced = "position fen 7k/8/8/8/8/8/6q1/7K w - - 0 1";

int64_t ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t)
      .count();
}

// A pondering search that has ended keeps its "bestmove" through "isready"
// and answers at the ponderhit; "stop" answers at once; "quit" answers and
// ends the program.
TEST_F(GoPonder, BestmoveWaitsForPonderhitStopOrQuit) {
  struct {
    const char *release;  // the line that ends the wait
    bool exits;
  } cases[] = {{"ponderhit", false}, {"stop", false}, {"quit", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.release);
    ASSERT_TRUE(fresh_engine());
    e.send_lines({"setoption name Verbose value false", Forced, "go ponder wtime 5000 btime 5000"});
    ASSERT_TRUE(e.expect_line(prefix("info score ")));
    e.send("isready");
    ASSERT_TRUE(e.expect_line("readyok"));
    EXPECT_TRUE(e.quiet_for(300)) << "bestmove before the ponderhit";
    auto sent = std::chrono::steady_clock::now();
    e.send(c.release);
    ASSERT_TRUE(e.expect_line("bestmove h1g2"));
    EXPECT_LT(ms_since(sent), 1000);
    if (c.exits) {
      EXPECT_EQ(e.wait_exit(), 0);
    } else {
      e.send("isready");
      EXPECT_TRUE(e.expect_line("readyok"));
      e.send("quit");
      EXPECT_EQ(e.wait_exit(), 0);
    }
  }
}

// The budget of "go ponder wtime 3000 ..." (100 ms here) counts from the
// ponderhit, not from the "go": after pondering for longer than the budget,
// the search still runs that long after the ponderhit, and no longer than
// the larger budget and a generous margin.
TEST_F(GoPonder, PonderhitStartsTheClock) {
  e.send_lines({"setoption name Verbose value false", "position startpos moves e2e4"});
  e.send("go ponder wtime 3000 btime 3000", 600);
  std::vector<std::string> out;
  auto sent = std::chrono::steady_clock::now();
  e.send("ponderhit");
  ASSERT_TRUE(e.read_until(prefix("bestmove "), &out));
  int64_t ms = ms_since(sent);
  for (size_t i = 0; i + 1 < out.size(); i++) EXPECT_EQ(out[i].find("bestmove"), std::string::npos);
  EXPECT_GE(ms, 95) << "the budget was counted from the go";
  EXPECT_LT(ms, 2000);
  EXPECT_TRUE(std::regex_match(out.back(), std::regex("bestmove [a-h][1-8][a-h][1-8]"))) << out.back();
}

// "stop" during a pondering search that is still running answers at once;
// a ponderhit outside one only gets a message.
TEST_F(GoPonder, StopWhileSearchingAndStrayPonderhit) {
  e.send_lines({"setoption name Verbose value false", "setoption name Ponder value true",
                "position startpos"});
  e.send("go ponder wtime 1000 btime 1000 winc 10 binc 10", 400);
  auto sent = std::chrono::steady_clock::now();
  e.send("stop");
  std::vector<std::string> out;
  ASSERT_TRUE(e.read_until(prefix("bestmove "), &out));
  EXPECT_LT(ms_since(sent), 1000);
  EXPECT_TRUE(std::regex_match(out.back(), std::regex("bestmove \\S+ ponder \\S+"))) << out.back();
  ASSERT_TRUE(qf_test::run_exchanges(e, {
      {{"ponderhit", "isready"}, {"info string ponderhit(): no search is pondering", "readyok"}},
  }));
}

}  // namespace
