// The "go" command: its parameters, the time budgets it derives from the
// clocks, and the search it runs as an interface sees it.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <regex>
#include <string>
#include <vector>

#include "bitboard/bitboard.h"
#include "bitboard/zobrist.h"
#include "eval/eval.h"
#include "eval/kpk.h"
#include "core/psq.h"
#include "frontend/commands.h"
#include "frontend/info_lines.h"
#include "frontend/options.h"
#include "frontend/uci.h"
#include "movegen/notation.h"
#include "search/id.h"
#include "search/report.h"
#include "search/request.h"
#include "search/search.h"
#include "search/threads.h"
#include "support/board_check.h"
#include "support/engine_process.h"

namespace {

using qf_test::EngineProcess;
using qf_test::prefix;
using qf_test::run_exchanges;
using qf_test::Skip;

class GoProcess : public qf_test::EngineTest {};

struct LimitCase {
  const char *go;
  int turn, time_buffer;
  int time, max_time;
};

TEST(GoLimits, FromTheClockOfTheSideToMove) {
  const LimitCase cases[] = {
      {"wtime 900 btime 900", WHITE, 100, 30, 56},
      {"wtime 900 btime 900 winc 50", WHITE, 100, 80, 106},
      {"wtime 900 btime 900 movestogo 1", WHITE, 100, 800, 800},
      {"wtime 900 btime 900 movestogo 0", WHITE, 100, 30, 56},
      {"wtime 900 movetime 5000", WHITE, 100, 30, 56},      // the clock wins
      {"wtime 900 btime 3000 binc 7", WHITE, 100, 30, 56},  // the other side's clock is not read
      {"btime 900 binc 50", BLACK, 100, 80, 106},
      {"wtime 900 movetime 250", BLACK, 100, 250, 250},     // no clock for black
      {"wtime 100", WHITE, 100, 1, 1},                      // clock equal to the buffer: smallest budget, never none
      {"wtime 20", WHITE, 0, 1, 1},                         // budget rounds to 0 ms: likewise
      {"wtime 50", WHITE, 100, -50, -50},                   // below it: stop at the first check
      {"wtime 900", WHITE, -1000, 30, 56},
      {"wtime 0 winc 0 movetime 200", WHITE, 100, 200, 200},
      {"depth 5", WHITE, 100, 0, 0},
      {"nodes 1000", BLACK, 100, 0, 0},
      {"infinite", WHITE, 100, 0, 0},
      // An overdrawn clock (0 or less, whatever the increment): move now.
      {"wtime 0 btime 1000", WHITE, 100, 1, 1},
      {"wtime -50 btime 1000", WHITE, 100, 1, 1},
      {"wtime -500 winc 600", WHITE, 100, 1, 1},
      {"btime 0 wtime 900 binc 0", BLACK, 100, 1, 1},
      {"wtime 1000 btime -1", WHITE, 100, 33, 62},  // only the side to move's clock counts
      {"wtime -2147483648 movetime 300", WHITE, 100, 300, 300},
      // A negative increment counts as none.
      {"wtime 1000 winc -2000", WHITE, 100, 33, 62},
      {"wtime 1000 winc -2147483648 movestogo 1", WHITE, 100, 900, 900},
      {"wtime 2147483647 winc 2147483647", WHITE, 100, 2147483547, 2147483547},
      {"wtime 900 movestogo -4", WHITE, 100, 30, 56},
      {"wtime 900 movestogo 2147483647", WHITE, 100, 1, 1},
  };
  for (const LimitCase &c : cases) {
    GoParams p;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(parse_go(c.go, &p)) << c.go;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.go;
    TimeBudget limits{-1, -1};
    go_limits(&p, c.turn, c.time_buffer, &limits);
    EXPECT_EQ(limits.time, c.time) << c.go;
    EXPECT_EQ(limits.max_time, c.max_time) << c.go;
  }
}

TEST(GoLimits, OnlyAnInfiniteSearchHoldsItsBestmove) {
  const std::pair<const char *, bool> cases[] = {
      {"infinite", true}, {"depth 3 infinite", true}, {"infinite wtime 900", true},
      {"depth 3", false}, {"", false},                {"wtime 900 movetime 100", false},
  };
  for (const auto &[go, hold] : cases) {
    GoParams p;
    ASSERT_TRUE(parse_go(go, &p)) << go;
    TimeBudget limits;
    EXPECT_EQ(go_limits(&p, WHITE, 100, &limits), hold) << go;
  }
}

TEST(ParseGo, ReadsEveryParameter) {
  GoParams p;
  ASSERT_TRUE(parse_go("wtime 1 btime 2 winc 3 binc 4 movetime 5 movestogo 6 depth 7 nodes 8", &p));
  EXPECT_EQ(p.wtime, 1);
  EXPECT_EQ(p.btime, 2);
  EXPECT_EQ(p.winc, 3);
  EXPECT_EQ(p.binc, 4);
  EXPECT_EQ(p.movetime, 5);
  EXPECT_EQ(p.movestogo, 6);
  EXPECT_EQ(p.depth, 7);
  EXPECT_EQ(p.nodes, 8u);
}

struct SearchmovesCase {
  const char *go;
  std::vector<std::string> moves;
  int depth, mate;
  bool ponder, infinite;
};

// The move list ends at the next parameter name, wherever it stands.
TEST(ParseGo, SearchmovesPonderMateAndInfinite) {
  const SearchmovesCase cases[] = {
      {"searchmoves e2e4 d2d4", {"e2e4", "d2d4"}, 0, 0, false, false},
      {"searchmoves e2e4 depth 5 ponder", {"e2e4"}, 5, 0, true, false},
      {"ponder searchmoves a2a3 xyz b1c3 infinite", {"a2a3", "xyz", "b1c3"}, 0, 0, true, true},
      {"searchmoves mate 3", {}, 0, 3, false, false},
      {"searchmoves", {}, 0, 0, false, false},
      {"mate 2 searchmoves  g1f3   searchmoves h2h3", {"g1f3", "h2h3"}, 0, 2, false, false},
      {"depth 4", {}, 4, 0, false, false},
  };
  for (const SearchmovesCase &c : cases) {
    SCOPED_TRACE(c.go);
    GoParams p;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(parse_go(c.go, &p));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(p.searchmoves, c.moves);
    EXPECT_EQ(p.depth, c.depth);
    EXPECT_EQ(p.mate, c.mate);
    EXPECT_EQ(p.ponder, c.ponder);
    EXPECT_EQ(p.infinite, c.infinite);
  }
}

struct ValueCase {
  const char *go;
  int depth;
  uint64_t nodes;
};

TEST(ParseGo, ValuesAreLeadingDigitsAndNeverOverflow) {
  const ValueCase cases[] = {
      {"depth 3 depth 4", 4, 0},        {"depth -5", -5, 0},
      {"depth +6", 6, 0},               {"depth abc", 0, 0},
      {"depth 12abc", 12, 0},           {"depth 99999999999999999999", INT_MAX, 0},
      {"depth -99999999999", INT_MIN, 0}, {"nodes -5", 0, 0},
      {"nodes 18446744073709551615", 0, UINT64_MAX},
      {"nodes 99999999999999999999999", 0, UINT64_MAX},
      {"   depth    9   ", 9, 0},
  };
  for (const ValueCase &c : cases) {
    GoParams p;
    ASSERT_TRUE(parse_go(c.go, &p)) << c.go;
    EXPECT_EQ(p.depth, c.depth) << c.go;
    EXPECT_EQ(p.nodes, c.nodes) << c.go;
  }
}

struct MessageCase {
  const char *go;
  bool complete;  // every parameter had its value
  const char *output;
};

TEST(ParseGo, UnknownAndMissingParameters) {
  const MessageCase cases[] = {
      {"foo depth 3", true, "parse_go(): unknown parameter \"foo\"\n"},
      {"infinite ponder searchmoves", true, ""},
      {"mate", false, "parse_go(): missing argument for \"mate\"\n"},
      {"searchmoves e2e4 foo", true, ""},  // every word up to a parameter name is a move
      {"depth", false, "parse_go(): missing argument for \"depth\"\n"},
      {"depth 3 wtime   ", false, "parse_go(): missing argument for \"wtime\"\n"},
      {"bar nodes", false,
       "parse_go(): unknown parameter \"bar\"\nparse_go(): missing argument for \"nodes\"\n"},
      {"", true, ""},
  };
  for (const MessageCase &c : cases) {
    GoParams p;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(parse_go(c.go, &p), c.complete) << c.go;
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output) << c.go;
  }
}

class GoInProcess : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    init_tables();
    option_init();
    install_report_receiver(print_report);  // as main() sets it
  }
};

// The node limit is checked every 1024 nodes, so the search ends within that
// many nodes past the budget, and leaves B exactly as it found it.
TEST_F(GoInProcess, NodeBudgetStopsWithin1024NodesAndKeepsTheBoard) {
  for (uint64_t budget : {3000u, 20000u}) {
    cmd_position("startpos moves e2e4 c7c5 g1f3");
    BoardSnapshot before = take_snapshot(&B);
    Control.verbose = false;
    ::testing::internal::CaptureStdout();
    cmd_go(("nodes " + std::to_string(budget)).c_str());
    std::string out = ::testing::internal::GetCapturedStdout();
    Control.verbose = true;
    EXPECT_GE(searched_nodes(main_worker()), budget);
    EXPECT_LE(searched_nodes(main_worker()), budget + 1024);
    EXPECT_TRUE(std::regex_search(out, std::regex("\nbestmove [a-h][1-8][a-h][1-8]\n$"))) << out;
    EXPECT_TRUE(board_restored(&B, before));
  }
}

// Only legal moves are kept, once each, in the order given; the others are
// named. After 1. e4 it is Black to move.
TEST_F(GoInProcess, SearchmovesKeepsTheLegalMovesAndNamesTheRest) {
  struct {
    std::vector<std::string> texts;
    std::vector<std::string> kept;
    const char *output;
  } cases[] = {
      {{"e7e5", "g8f6"}, {"e7e5", "g8f6"}, ""},
      {{"g8f6", "e7e5", "g8f6"}, {"g8f6", "e7e5"}, ""},
      {{"e2e4", "e7e5", "e7e4q", "E7E5"}, {"e7e5"},
       "info string searchmoves_of(): not a legal move here \"e2e4\"\n"
       "info string searchmoves_of(): not a legal move here \"e7e4q\"\n"
       "info string searchmoves_of(): not a legal move here \"E7E5\"\n"},
      {{"e1g1", "xyz"}, {},
       "info string searchmoves_of(): not a legal move here \"e1g1\"\n"
       "info string searchmoves_of(): not a legal move here \"xyz\"\n"
       "info string searchmoves_of(): no legal move left, searching all moves\n"},
      {{}, {}, ""},
  };
  cmd_position("startpos moves e2e4");
  for (const auto &c : cases) {
    ::testing::internal::CaptureStdout();
    std::vector<move> kept = searchmoves_of(&B, c.texts);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.output);
    std::vector<std::string> texts;
    for (move m : kept) {
      char t[6];
      move_to_string(m, t);
      texts.push_back(t);
    }
    EXPECT_EQ(texts, c.kept);
  }
}

// Process-level exchanges, as an interface drives the engine.

const char *OneMove = "8/8/8/4B3/8/7k/8/r6K w - -";  // Bxa1 is the only legal move
const char *Mated = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -";
const char *Stalemate = "7k/5Q2/6K1/8/8/8/8/8 b - -";
const char *BareKings = "8/8/8/8/8/8/k7/7K w - -";

std::string score_line(int depth, const char *score = "(cp|mate) -?[0-9]+") {
  return "info score " + std::string(score) + " depth " + std::to_string(depth) +
         " nodes [0-9]+ time [0-9]+ pv( [a-h][1-8][a-h][1-8][nbrq]?)*";
}

// Reads up to the "bestmove" line and returns the lines before it.
std::vector<std::string> lines_to_bestmove(EngineProcess &e, std::string *bestmove) {
  std::vector<std::string> seen;
  EXPECT_TRUE(e.read_until(prefix("bestmove "), &seen));
  *bestmove = seen.empty() ? "" : seen.back();
  if (!seen.empty()) seen.pop_back();
  return seen;
}

bool matches(const std::string &line, const std::string &pattern) {
  return std::regex_match(line, std::regex(pattern));
}

TEST_F(GoProcess, DepthThreeWithVerboseOffPrintsThreeScoreLines) {
  e.send_lines({"setoption name Verbose value false", "position startpos", "go depth 3"});
  std::string best;
  std::vector<std::string> lines = lines_to_bestmove(e, &best);
  ASSERT_EQ(lines.size(), 3u);
  for (int d = 1; d <= 3; d++) EXPECT_TRUE(matches(lines[d - 1], score_line(d))) << lines[d - 1];
  EXPECT_TRUE(matches(best, "bestmove [a-h][1-8][a-h][1-8]")) << best;
}

struct RootCase {
  const char *fen;
  const char *go;
  std::vector<std::string> lines;  // patterns of the lines before "bestmove"
  const char *bestmove;
};

TEST_F(GoProcess, RootsWithFewOrNoMovesAndDepthLimits) {
  const RootCase cases[] = {
      // one legal move: the search stops after depth 1 even without a limit
      {OneMove, "", {score_line(1)}, "bestmove e5a1"},
      {Mated, "depth 2", {score_line(1, "mate 0"), score_line(2, "mate 0")}, "bestmove 0000"},
      {Stalemate, "depth 2", {score_line(1, "cp 0"), score_line(2, "cp 0")}, "bestmove 0000"},
      {BareKings, "depth -5", {score_line(1)}, nullptr},
      {BareKings, "depth 200", {}, nullptr},
      {BareKings, "depth 0", {}, nullptr},
      {BareKings, "depth 3", {score_line(1), score_line(2), score_line(3)}, nullptr},
  };
  e.send("setoption name Verbose value false");
  for (const RootCase &c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " go " + c.go);
    e.send(std::string("position fen ") + c.fen);
    e.send(std::string("go ") + c.go);
    std::string best;
    std::vector<std::string> lines = lines_to_bestmove(e, &best);
    if (c.lines.empty()) {  // searched to the depth cap
      ASSERT_EQ(lines.size(), 127u);
      EXPECT_TRUE(matches(lines.back(), score_line(127)));
    } else {
      ASSERT_EQ(lines.size(), c.lines.size());
      for (size_t i = 0; i < lines.size(); i++)
        EXPECT_TRUE(matches(lines[i], c.lines[i])) << lines[i];
    }
    if (c.bestmove) {
      EXPECT_EQ(best, c.bestmove);
    }
  }
}

// A mate score's line runs to the checkmate, and the tree is the one searched
// before the line was completed: the node counts are those of that search,
// and the lines of other scores are unchanged.
TEST_F(GoProcess, MateLinesRunToTheCheckmate) {
  struct MateCase {
    const char *fen;
    const char *go;
    std::vector<std::string> lines;  // score lines without their "time" field
    const char *bestmove;
  };
  const MateCase cases[] = {
      {"1k6/8/1K6/8/8/8/8/7R w - - 0 1", "depth 6",
       {"info score mate 1 depth 1 nodes 17 pv h1h8", "info score mate 1 depth 2 nodes 19 pv h1h8",
        "info score mate 1 depth 3 nodes 21 pv h1h8", "info score mate 1 depth 4 nodes 24 pv h1h8",
        "info score mate 1 depth 5 nodes 27 pv h1h8", "info score mate 1 depth 6 nodes 31 pv h1h8"},
       "bestmove h1h8"},
      {"k7/8/8/3K4/8/8/8/7R w - - 0 1", "depth 8",
       {"info score cp 719 depth 1 nodes 36 pv h1h7",
        "info score cp 698 depth 2 nodes 208 pv h1h7 a8b8 h7e7",
        "info score cp 707 depth 3 nodes 531 pv h1h7 a8b8 d5c6 b8a8",
        "info score cp 709 depth 4 nodes 1064 pv h1h7 a8b8 d5c6 b8a8 c6c5",
        "info score mate 4 depth 5 nodes 2536 pv d5c6 a8a7 h1a1 a7b8 a1a6 b8c8 a6a8",
        "info score mate 3 depth 6 nodes 3210 pv d5c6 a8a7 h1h8 a7a6 h8a8",
        "info score mate 3 depth 7 nodes 3848 pv d5c6 a8a7 h1h8 a7a6 h8a8",
        "info score mate 3 depth 8 nodes 4645 pv d5c6 a8a7 h1h8 a7a6 h8a8"},
       "bestmove d5c6"},
      // The side to move is mated: the line ends with the other side's mate.
      {"8/5Q2/8/6k1/8/5K2/8/8 b - -", "depth 8",
       {"info score cp -1177 depth 1 nodes 44 pv g5h6",
        "info score cp -1184 depth 2 nodes 334 pv g5h4 f7f6 h4h5 f6e5",
        "info score cp -1192 depth 3 nodes 897 pv g5h4 f3e4 h4h3 f7f3 h3h4",
        "info score cp -1197 depth 4 nodes 5077 pv g5h6 f3e4 h6g5 f7f4 g5h5 f4f5 h5h4",
        "info score cp -1198 depth 5 nodes 10218 pv g5h6 f7e6 h6g5 e6e5 g5g6",
        "info score cp -1216 depth 6 nodes 25501 pv g5h6 f7f6 h6h7 f3e4 h7g8 f6e7 g8h8 e4d3 h8g8"
        " d3d4",
        "info score mate -3 depth 7 nodes 46168 pv g5h6 f7g8 h6h5 g8g7 h5h4 g7h6",
        "info score mate -3 depth 8 nodes 46993 pv g5h6 f7g8 h6h5 g8g7 h5h4 g7h6"},
       "bestmove g5h6"},
  };
  for (const MateCase &c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " go " + c.go);
    ASSERT_TRUE(fresh_engine());  // a fresh table: the node counts depend on it
    e.send_lines({"setoption name Verbose value false", std::string("position fen ") + c.fen,
                  std::string("go ") + c.go});
    std::string best;
    std::vector<std::string> lines = lines_to_bestmove(e, &best);
    for (std::string &l : lines) l = std::regex_replace(l, std::regex(" time [0-9]+"), "");
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(best, c.bestmove);
    e.send("quit");
    EXPECT_EQ(e.wait_exit(), 0);
  }
}

TEST_F(GoProcess, MessagesForBadParameters) {
  ASSERT_TRUE(run_exchanges(e, {
      {{"setoption name Verbose value false", "position startpos"}, {}},
      // A parameter without its value: the search runs with the others (here
      // none, so until "stop") and answers.
      {{"go depth", "isready"}, {"parse_go(): missing argument for \"depth\"", "readyok"}, Skip},
      {{"stop"}, {prefix("bestmove ")}, Skip},
      {{"go depth 2 movetime"},
       {"parse_go(): missing argument for \"movetime\"", prefix("info score cp "),
        prefix("info score cp "), prefix("bestmove ")}},
      {{"go foo depth 1"},
       {"parse_go(): unknown parameter \"foo\"", prefix("info score "), prefix("bestmove ")},
       Skip},
      // A value that is not a number: that parameter is left out with a
      // message, and a parameter name in its place is read as one.
      {{"go depth x movetime 50"},
       {"parse_go(): not a number \"x\" for \"depth\"", prefix("info score "),
        prefix("bestmove ")},
       Skip},
      {{"go depth infinite", "isready"},
       {"parse_go(): not a number \"infinite\" for \"depth\"", "readyok"}, Skip},
      {{"stop"}, {prefix("bestmove ")}, Skip},
  }));
}

TEST_F(GoProcess, HostileValuesStillEndInABestmove) {
  const char *lines[] = {
      "go wtime 99999999999999999999 winc 99999999999999 movestogo 99999999999 depth 2",
      "go wtime -2147483648 winc -2147483648 movetime -7",
      "go btime 5 wtime 5",
      "go nodes 99999999999999999999999 depth 2",
      "go movestogo -1 wtime 1000 depth 2",
      "go depth -2147483648",
      "go nodes 1",
      "go movetime 1",
      // Overdrawn clocks and a negative increment: the move is due now.
      "go wtime 0 btime 1000",
      "go wtime -50 btime 1000",
      "go wtime 1000 btime 1000 winc -2000 binc -2000",
      "go wtime 0 btime 0 winc 0 binc 0",
  };
  e.send_lines({"setoption name Verbose value false", "setoption name TimeBuffer value 100",
                "position startpos moves d2d4 d7d5"});
  for (const char *line : lines) {
    e.send(line);
    std::vector<std::string> seen;
    ASSERT_TRUE(e.read_until(prefix("bestmove "), &seen)) << line;
    EXPECT_TRUE(matches(seen.back(), "bestmove [a-h][1-8][a-h][1-8]")) << line;
  }
}

// A refused FEN leaves the engine's board behind the interface's: no move
// for it until a valid "position" arrives, and "go infinite" still waits for
// "stop".
TEST_F(GoProcess, AfterARefusedPositionTheNullMove) {
  const char *refused = "go(): no position to search, the last \"position\" was refused";
  ASSERT_TRUE(run_exchanges(e, {
      {{"setoption name Verbose value false", "position startpos moves e2e4"}, {}},
      // Black in check with White to move.
      {{"position fen R3k3/8/8/8/8/8/8/4K3 w - - 0 1"},
       {"position(): illegal FEN \"R3k3/8/8/8/8/8/8/4K3 w - - 0 1\""}},
      {{"go depth 3"}, {refused, "bestmove 0000"}},
      {{"go infinite", "isready"}, {refused, "readyok"}},
      {{"stop"}, {"bestmove 0000"}},
      {{"position startpos moves e2e4 e7e5 g1g5"}, {"position(): illegal move \"g1g5\""}},
      {{"go depth 1"}, {prefix("info score "), prefix("bestmove ")}},
      {{"position fen R3k3/8/8/8/8/8/8/4K3 w", "position fen R3k3/8/8/8/8/8/8/4K3 b", "go depth 1"},
       {"position(): illegal FEN \"R3k3/8/8/8/8/8/8/4K3 w\"", prefix("info score "), "bestmove e8d7"}},
  }));
}

TEST_F(GoProcess, StopAndIsreadyDuringAnInfiniteSearch) {
  e.send_lines({"setoption name Verbose value false", "position startpos", "go infinite"}, 100);
  e.send("isready");
  std::vector<std::string> seen;
  ASSERT_TRUE(e.read_until("readyok", &seen));
  for (const std::string &l : seen) EXPECT_NE(l.rfind("bestmove", 0), 0u) << "answered before stop";
  e.send("stop");
  ASSERT_TRUE(e.read_until(prefix("bestmove ")));

  // Both lines in one write: stop ends the search, isready is answered after.
  e.send("go infinite", 100);
  e.send_raw("stop\nisready\n");
  std::string best;
  lines_to_bestmove(e, &best);
  EXPECT_TRUE(e.expect_line("readyok"));
}

TEST_F(GoProcess, MovetimeIsKept) {
  e.send_lines({"setoption name Verbose value false", "position startpos", "isready"});
  ASSERT_TRUE(e.read_until("readyok"));
  auto start = std::chrono::steady_clock::now();
  e.send("go movetime 200");
  ASSERT_TRUE(e.read_until(prefix("bestmove ")));
  auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                  start).count();
  // The engine's clock counts whole milliseconds, so its 200 ms can be up to
  // 1 ms short in real time.
  EXPECT_GE(us, 199000);
  EXPECT_LT(us, 2000000);  // loose: the machine may be busy
}

}  // namespace
