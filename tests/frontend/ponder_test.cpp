// Pondering as an interface drives it: the "Ponder" option and the reply that
// "bestmove" names after "ponder".
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "board/board.h"
#include "eval/eval.h"
#include "frontend/commands.h"
#include "frontend/uci.h"
#include "support/engine_process.h"

namespace {

using qf_test::EngineProcess;
using qf_test::prefix;

class PonderReply : public ::testing::Test {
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
  EngineProcess e;
  ASSERT_TRUE(e.expect_banner());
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
  e.send("quit");
  EXPECT_EQ(e.wait_exit(), 0);
}

TEST(PonderOption, OffByDefaultAndNoReplyNamed) {
  EngineProcess e;
  ASSERT_TRUE(e.expect_banner());
  e.send_lines({"setoption name Verbose value false", "position startpos", "go depth 5"});
  std::vector<std::string> out;
  ASSERT_TRUE(e.read_until(prefix("bestmove "), &out));
  EXPECT_TRUE(std::regex_match(out.back(), std::regex("bestmove [a-h][1-8][a-h][1-8]"))) << out.back();
  e.send("quit");
  EXPECT_EQ(e.wait_exit(), 0);
}

}  // namespace
