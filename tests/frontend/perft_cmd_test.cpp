// The "perft" command: its report, and the depths it refuses.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "bitboard/bitboard.h"
#include "bitboard/zobrist.h"
#include "core/psq.h"
#include "frontend/commands.h"
#include "frontend/uci.h"
#include "support/board_check.h"
#include "support/engine_process.h"

namespace {

using qf_test::prefix;
using qf_test::run_exchanges;

class PerftCommand : public qf_test::EngineTest {};

const char *StartMoves[] = {"Na3", "Nc3", "Nf3", "Nh3", "a3", "b3", "c3", "d3", "e3", "f3",
                            "g3",  "h3",  "a4",  "b4",  "c4", "d4", "e4", "f4", "g4", "h4"};

// The root moves in algebraic form, each followed by its count when given.
std::vector<qf_test::Expect> start_lines(const char *count) {
  std::vector<qf_test::Expect> lines;
  for (const char *m : StartMoves) lines.push_back(count ? std::string(m) + "\t" + count : m);
  return lines;
}

std::vector<qf_test::Expect> with_summary(std::vector<qf_test::Expect> lines, const char *total) {
  lines.push_back(prefix("time(ms) = "));
  lines.push_back(total);
  return lines;
}

const std::vector<qf_test::Expect> Depth3Lines = {
    "Na3\t400", "Nc3\t440", "Nf3\t440", "Nh3\t400", "a3\t380", "b3\t420", "c3\t420",
    "d3\t539",  "e3\t599",  "f3\t380",  "g3\t420",  "h3\t380", "a4\t420", "b4\t421",
    "c4\t441",  "d4\t560",  "e4\t600",  "f4\t401",  "g4\t421", "h4\t420"};

TEST_F(PerftCommand, ReportsRootMovesAndTheTotal) {
  ASSERT_TRUE(run_exchanges(e, {
      {{"position startpos", "perft 1"}, with_summary(start_lines(nullptr), "perft(1) = 20")},
      {{"perft 0"}, with_summary(start_lines(nullptr), "perft(0) = 20")},
      {{"perft 2"}, with_summary(start_lines("20"), "perft(2) = 400")},
      {{"perft   3  "}, with_summary(Depth3Lines, "perft(3) = 8902")},
      {{"position fen rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -", "perft 3"},
       {prefix("time(ms) = "), "perft(3) = 0"}},
      {{"position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", "perft 3"},
       {prefix("time(ms) = "), "perft(3) = 97862"}, qf_test::Skip},
  }));
}

// The rook on e4 is pinned but moves along the pin line, so both rooks that
// reach e6 are named by their file.
TEST_F(PerftCommand, PinnedRivalIsToldApart) {
  ASSERT_TRUE(run_exchanges(e, {
      {{"position fen 4r1k1/8/R7/8/4R3/8/8/4K3 w - -", "perft 1"},
       {"Re2", "Re3", "Re5", "Ree6", "Re7", "Rxe8+", "Ra1", "Ra2", "Ra3", "Ra4", "Ra5", "Rb6",
        "Rc6", "Rd6", "Rae6", "Rf6", "Rg6+", "Rh6", "Ra7", "Ra8", "d1", "f1", "d2", "e2", "f2",
        prefix("time(ms) = "), "perft(1) = 25"}},
  }));
}

TEST_F(PerftCommand, RefusedDepthsGetAMessageAndNoCount) {
  // 1024 records hold the position and 1023 plies; the last level is not played.
  ASSERT_TRUE(run_exchanges(e, {
      {{"position startpos", "perft", "isready"}, {"perft(): missing depth", "readyok"}},
      {{"perft    ", "isready"}, {"perft(): missing depth", "readyok"}},
      {{"perft -1", "isready"}, {"perft(): negative depth \"-1\"", "readyok"}},
      {{"perft abc", "isready"}, {"perft(): bad depth \"abc\"", "readyok"}},
      {{"perft -", "isready"}, {"perft(): bad depth \"-\"", "readyok"}},
      {{"perft 1025", "isready"},
       {"perft(): depth too large for the game stack \"1025\"", "readyok"}},
      {{"perft 99999999999999999999", "isready"},
       {"perft(): depth too large for the game stack \"99999999999999999999\"", "readyok"}},
      {{"position startpos moves e2e4 e7e5 g1f3", "perft 1022", "isready"},
       {"perft(): depth too large for the game stack \"1022\"", "readyok"}},
  }));
}

// In process: the count plays and takes back every move on B itself.
TEST(PerftInProcess, LeavesTheBoardAsItWas) {
  init_bitboard();
  init_zobrist();
  cmd_position("startpos moves e2e4");
  BoardSnapshot before = take_snapshot(&B);
  ::testing::internal::CaptureStdout();
  cmd_perft("3");
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(std::regex_search(out, std::regex("time\\(ms\\) = [0-9]+\nperft\\(3\\) = 13160\n$")))
      << out;
  EXPECT_TRUE(board_restored(&B, before));
}

// A count far too deep to finish still serves its input: "isready" and
// "uci" at once, "eval" after the count (the board is inside its tree
// meanwhile), and "stop" ends it with a note instead of the totals.
TEST_F(PerftCommand, DeepCountServesInputAndStops) {
  ASSERT_TRUE(e.send_lines({"position startpos moves e2e4", "perft 100"}));
  ASSERT_TRUE(e.send_lines({"isready", "eval", "uci"}, 0));
  std::vector<std::string> out;
  ASSERT_TRUE(e.read_until("uciok", &out));
  EXPECT_EQ(out.front(), "readyok");
  for (const std::string &line : out) EXPECT_NE(line.rfind("fen: ", 0), 0u) << "eval during the count";
  ASSERT_TRUE(run_exchanges(e, {
      {{"stop"}, {"perft(): stopped, no total for depth 100"}},
      {{}, {"fen: rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"}, qf_test::Skip},
      {{"perft 2"}, {"Na6\t30"}, qf_test::Skip},  // the board is back where it was
      {{}, {prefix("time(ms) = "), "perft(2) = 600"}, qf_test::Skip},
  }));
}

TEST_F(PerftCommand, QuitOrTheEndOfInputEndsADeepCount) {
  for (const char *end : std::initializer_list<const char *>{"quit", "", nullptr}) {
    SCOPED_TRACE(!end ? "end of input" : *end ? end : "an empty line");
    ASSERT_TRUE(fresh_engine());
    ASSERT_TRUE(e.send_lines({"perft 100", "perft 1"}, 100));  // the second is dropped
    if (end)
      ASSERT_TRUE(e.send(end));
    else
      e.close_input();
    auto out = e.read_all();
    ASSERT_EQ(out.size(), 1u) << e.recent();
    EXPECT_EQ(out[0], "perft(): stopped, no total for depth 100");
    EXPECT_EQ(e.wait_exit(), 0);
  }
}

}  // namespace
