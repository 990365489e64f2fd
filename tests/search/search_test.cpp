// The searches and the iterative-deepening driver: mate scores, the info
// lines, the limits, and what a search must leave untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "movegen/movegen.h"
#include "movegen/notation.h"
#include "search/id.h"
#include "search/order.h"
#include "search/pv.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/worker.h"
#include "search/tt.h"
#include "search_support.h"
#include "support/board_check.h"

namespace {

using search_test::load;
using search_test::ReportRecorder;
using search_test::score_lines;
using search_test::score_text;

// A request with no limits but the depth, a node budget and a clock's budgets.
SearchRequest request_of(const TimeBudget &budget, uint64_t nodes, int depth) {
  SearchRequest r;
  r.budget = budget;
  r.nodes = nodes;
  r.depth = depth;
  return r;
}
constexpr TimeBudget NoLimits{0, 0};

class SearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { search_test::init_engine(); }
  void SetUp() override {
    if (TT.count == 0) tt_alloc(uint64_t(16) << 20);
    tt_clear();
    Control.verbose = false;
    Work.poll = nullptr;
  }
  void TearDown() override {
    Control.verbose = true;
    Work.poll = nullptr;
  }

  // Runs a search with its reports recorded; returns them.
  std::vector<SearchReport> run(const TimeBudget &limits, uint64_t nodes, int depth, move *best = nullptr) {
    ReportRecorder rec;
    rec.start();
    move m = think(&b, request_of(limits, nodes, depth));
    if (best) *best = m;
    return rec.stop();
  }
  static std::string text(move m) {
    char t[6];
    move_to_string(m, t);
    return t;
  }
  static inline Board b;
};

// The "pv" part of a score line for score with root_best as the iteration's move.
std::string pv_text(Board *b, int score, move root_best) {
  move line[MAX_PLY];
  int n = score_line(b, score, root_best, nullptr, line);
  std::string out = "pv";
  for (int i = 0; i < n; i++) {
    char t[6];
    move_to_string(line[i], t);
    out += std::string(" ") + t;
  }
  return out;
}

struct MateCase {
  const char *name;
  const char *fen;
  const char *score;
};
const MateCase MateCases[] = {
    {"back rank", "6k1/5ppp/8/8/8/8/8/R5K1 w - -", "mate 1"},
    {"queen takes f7", "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR w KQkq -", "mate 1"},
    {"black queen to h4", "rnbqkbnr/pppp1ppp/8/4p3/6P1/5P2/PPPPP2P/RNBQKBNR b KQkq g3", "mate 1"},
    {"smothered king", "6rk/6pp/8/6N1/8/8/8/6K1 w - -", "mate 1"},
    {"bishop check, knight mate", "rn1qkbnr/ppp2p1p/3p2p1/4N3/2B1P3/2N5/PPPP1PPP/R1BbK2R w KQkq -", "mate 2"},
    {"rook sacrifice on the back rank", "r5k1/5ppp/8/8/8/8/4RPPP/4R1K1 w - -", "mate 2"},
    {"king and rook", "7k/8/5K2/8/8/8/8/R7 w - -", "mate 2"},
    {"rook cuts the king off", "8/6R1/8/8/3K4/8/8/3k4 w - -", "mate 3"},
    {"queen and king", "8/8/8/8/4K3/5Q2/8/6k1 w - -", "mate 3"},
    {"black queen", "8/4K3/2k5/q7/8/8/8/8 b - -", "mate 3"},
    {"rook needs four", "5k2/2R5/3K4/8/8/8/8/8 w - -", "mate 4"},
    {"queen needs four", "8/8/3K4/8/8/8/2Q5/4k3 w - -", "mate 4"},
    {"black queen needs four", "8/1k6/8/5q2/8/K7/8/8 b - -", "mate 4"},
    {"mated in one", "7k/8/6K1/8/8/8/8/1R6 b - -", "mate -1"},
    {"mated in two", "8/7k/5K2/5Q2/8/8/8/8 b - -", "mate -2"},
    {"mated in three", "8/5Q2/8/6k1/8/5K2/8/8 b - -", "mate -3"},
};

TEST_F(SearchTest, FindsMatesWithTheirDistance) {
  for (const MateCase &c : MateCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(load(&b, c.fen));
    tt_clear();
    move best;
    std::vector<SearchReport> lines = score_lines(run(NoLimits, 0, 10, &best));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(score_text(lines.back()), c.score);
    if (std::strcmp(c.score, "mate 1") == 0) {
      play(&b, best);
      move replies[MAX_MOVES];
      EXPECT_TRUE(b.st->checkers != 0 && gen_moves(&b, replies) == replies) << text(best) << " does not mate";
      undo(&b);
    }
  }
}

// Plays the moves of a score line's line on b, each checked to be legal,
// and returns how many were played (-1 at the first that is not legal
// there, after undoing those before it).
int play_pv(Board *b, const SearchReport &r) {
  for (int i = 0; i < r.length; i++) {
    move list[MAX_MOVES];
    move *end = gen_moves(b, list);
    if (std::find(list, end, r.line[i]) == end) {
      while (i-- > 0) undo(b);
      return -1;
    }
    play(b, r.line[i]);
  }
  return r.length;
}

bool checkmated(const Board *b) {
  move list[MAX_MOVES];
  return b->st->checkers != 0 && gen_moves(b, list) == list;
}

// Every mate score's line is the whole mate: legal moves from the root to the
// checkmate, as many plies as the score says.
TEST_F(SearchTest, MateLinesRunToTheCheckmate) {
  for (const MateCase &c : MateCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(load(&b, c.fen));
    tt_clear();
    BoardSnapshot before = take_snapshot(&b);
    for (const SearchReport &l : score_lines(run(NoLimits, 0, 10))) {
      if (!is_mate_score(l.score)) continue;
      const int n = mate_in_moves(l.score);
      int played = play_pv(&b, l);
      EXPECT_EQ(played, n > 0 ? 2 * n - 1 : -2 * n) << search_test::untimed(l);
      EXPECT_TRUE(checkmated(&b)) << search_test::untimed(l);
      for (int i = 0; i < played; i++) undo(&b);
      ASSERT_TRUE(board_restored(&b, before));
    }
  }
}

// Without the table's help the finder still reaches a checkmate, and it
// changes neither the table nor the board; a mate that does not exist
// within the distance gives no line.
TEST_F(SearchTest, MateLineNeedsNoTableAndLeavesItAlone) {
  struct Case {
    const char *fen;
    int plies;  // distance the score claims
    bool exists;
  } cases[] = {
      {"k7/8/8/3K4/8/8/8/7R w - -", 5, true},
      {"8/5Q2/8/6k1/8/5K2/8/8 b - -", 6, true},
      {"k7/8/8/3K4/8/8/8/7R w - -", 1, false},
      {"k7/8/8/3K4/8/8/8/7R w - -", 2, false},  // an even distance mates the side to move
      {"8/8/4k3/8/8/3K4/8/7N w - -", 9, false},  // a knight alone: drawn by rule
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " plies " + std::to_string(c.plies));
    ASSERT_TRUE(load(&b, c.fen));
    tt_clear();
    std::vector<TTSlot> table(TT.table, TT.table + TT.count);
    BoardSnapshot before = take_snapshot(&b);
    move line[MAX_PLY];
    int score = c.plies % 2 ? MATE - c.plies : c.plies - MATE;
    int n = mate_line(&b, score, line);
    EXPECT_TRUE(board_restored(&b, before));
    EXPECT_EQ(std::memcmp(table.data(), TT.table, table.size() * sizeof(TTSlot)), 0);
    if (!c.exists) {
      EXPECT_EQ(n, 0);
      continue;
    }
    ASSERT_GT(n, 0);
    EXPECT_LE(n, c.plies);
    EXPECT_EQ(n % 2, c.plies % 2);  // the right side is mated
    for (int i = 0; i < n; i++) {
      ASSERT_TRUE(move_ok(&b, line[i])) << i;
      play(&b, line[i]);
    }
    EXPECT_TRUE(checkmated(&b));
    for (int i = 0; i < n; i++) undo(&b);
  }
}

// A score line is never empty while the root has a move: the iteration's
// move stands in when the table has no line.
TEST_F(SearchTest, PrintPvFallsBackToTheRootMove) {
  ASSERT_TRUE(load(&b, StartFen));
  tt_clear();
  auto pv = [&](move best) { return pv_text(&b, 10, best); };
  EXPECT_EQ(pv(string_to_move(&b, "g1f3")), "pv g1f3");
  EXPECT_EQ(pv(NoMove), "pv");
  tt_write(get_key(&b), 10, 10, PV_NODE, 5, string_to_move(&b, "e2e4"));
  EXPECT_EQ(pv(string_to_move(&b, "g1f3")), "pv e2e4");  // the table's line comes first
}

TEST_F(SearchTest, LeavesBoardAndGameStackAsTheyWere) {
  const char *fens[] = {
      StartFen,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "4k3/8/8/8/8/8/3q4/4K3 w - -",  // in check
  };
  for (const char *fen : fens) {
    SCOPED_TRACE(fen);
    ASSERT_TRUE(load(&b, fen));
    // A few plies of game history below the root, as "position ... moves" leaves.
    for (int i = 0; i < 2; i++) {
      move l[MAX_MOVES];
      ASSERT_NE(gen_moves(&b, l), l);
      play(&b, l[0]);
    }
    long ply = long(b.st - b.game_stack);
    std::vector<GameInfo> stack(b.game_stack, b.st + 1);
    BoardSnapshot before = take_snapshot(&b);
    run(NoLimits, 0, 7);
    EXPECT_TRUE(board_restored(&b, before));
    ASSERT_EQ(long(b.st - b.game_stack), ply);
    EXPECT_EQ(std::memcmp(stack.data(), b.game_stack, stack.size() * sizeof(GameInfo)), 0);
    EXPECT_TRUE(board_consistent(&b));
  }
}

// Castling onto its own rook is searched, played and taken back like any
// move: the search finds the castling that mates, and leaves the board as
// it was after searching positions where both castlings are open.
TEST_F(SearchTest, Chess960CastlingIsSearchedAndTakenBack) {
  ASSERT_TRUE(load(&b, "2rkr3/2p1p3/8/8/8/8/8/RK6 w A - 0 1", true));
  move best;
  std::vector<SearchReport> lines = score_lines(run(NoLimits, 0, 6, &best));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(score_text(lines.back()), "mate 1");
  EXPECT_EQ(text(best), "b1a1");
  for (const char *fen : {"1r1k2r1/ppp1bppp/2nqbn2/3pp3/3PP3/2NQBN2/PPP1BPPP/1R1K2R1 w GBgb - 0 1",
                          "rk4r1/pppppppp/8/8/8/8/PPPPPPPP/R4KR1 w GAga - 0 1"}) {
    SCOPED_TRACE(fen);
    ASSERT_TRUE(load(&b, fen, true));
    BoardSnapshot before = take_snapshot(&b);
    run(NoLimits, 0, 8);
    EXPECT_TRUE(board_restored(&b, before));
    EXPECT_TRUE(board_consistent(&b));
  }
}

TEST_F(SearchTest, SameSearchTwiceGivesSameNodesAndLines) {
  using search_test::untimed;
  const char *fens[] = {"r1bqkbnr/pp1ppppp/2n5/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -",
                        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -"};
  for (const char *fen : fens) {
    SCOPED_TRACE(fen);
    ASSERT_TRUE(load(&b, fen));
    std::vector<std::string> lines[2];
    uint64_t nodes[2];
    move best[2];
    for (int i = 0; i < 2; i++) {
      tt_clear();
      for (const SearchReport &l : score_lines(run(NoLimits, 0, 8, &best[i]))) lines[i].push_back(untimed(l));
      nodes[i] = searched_nodes(main_worker());
    }
    EXPECT_EQ(nodes[0], nodes[1]);
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(best[0], best[1]);
    EXPECT_EQ(lines[0].size(), 8u);
  }
}

TEST_F(SearchTest, QuietOutputIsOneScoreLinePerDepth) {
  ASSERT_TRUE(load(&b, StartFen));
  std::vector<SearchReport> lines = run(NoLimits, 0, 3);
  ASSERT_EQ(lines.size(), 3u);
  uint64_t nodes = 0;
  for (int d = 1; d <= 3; d++) {
    const SearchReport &l = lines[d - 1];
    const std::string text = search_test::untimed(l);
    EXPECT_EQ(l.kind, ReportKind::Score) << text;
    EXPECT_FALSE(is_mate_score(l.score)) << text;
    EXPECT_EQ(l.multipv, 0) << text;  // the one unnumbered line
    EXPECT_EQ(l.depth, d) << text;
    EXPECT_GT(l.nodes, nodes) << text;
    nodes = l.nodes;
    EXPECT_GE(l.time, 0) << text;
    EXPECT_FALSE(l.has_wdl) << text;
    // The principal variation: at least the move to play, each move legal.
    ASSERT_GE(l.length, 1) << text;
    EXPECT_EQ(play_pv(&b, l), l.length) << text;
    for (int i = 0; i < l.length; i++) undo(&b);
  }
}

TEST_F(SearchTest, VerboseAnnouncesEachDepth) {
  ASSERT_TRUE(load(&b, StartFen));
  Control.verbose = true;
  std::vector<SearchReport> lines = run(NoLimits, 0, 2);
  ASSERT_EQ(lines.size(), 4u);
  const ReportKind kinds[] = {ReportKind::Depth, ReportKind::Score, ReportKind::Depth, ReportKind::Score};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(lines[i].kind, kinds[i]) << i;
    EXPECT_EQ(lines[i].depth, 1 + i / 2) << i;
  }
}

TEST_F(SearchTest, VerboseNamesRootMovesOfLongSearches) {
  ASSERT_TRUE(load(&b, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"));
  Control.verbose = true;
  int count = 0;
  for (const SearchReport &l : run(NoLimits, 0, 9)) {
    if (l.kind != ReportKind::CurrMove) continue;
    count++;
    EXPECT_TRUE(move_ok(&b, l.currmove)) << text(l.currmove);
    EXPECT_GE(l.currmovenumber, 1);
    EXPECT_LE(l.currmovenumber, 48);
  }
  EXPECT_GT(count, 0);  // the search passes 65535 nodes
}

TEST_F(SearchTest, PrintPvFollowsExactEntriesOnly) {
  ASSERT_TRUE(load(&b, StartFen));
  const char *line[] = {"e2e4", "e7e5", "g1f3"};
  const int type[] = {PV_NODE, PV_NODE, CUT_NODE};
  uint64_t keys[3];
  for (int i = 0; i < 3; i++) {
    keys[i] = get_key(&b);
    move m = string_to_move(&b, line[i]);
    tt_write(keys[i], 10, 10, type[i], 5, m);
    play(&b, m);
  }
  for (int i = 0; i < 3; i++) undo(&b);
  BoardSnapshot before = take_snapshot(&b);
  auto pv = [&] { return pv_text(&b, 10, NoMove); };
  EXPECT_EQ(pv(), "pv e2e4 e7e5");  // the bound on g1f3 ends it
  EXPECT_TRUE(board_restored(&b, before));
  // A stored move that is not legal where it is found ends the line too.
  tt_write(keys[1], 10, 10, PV_NODE, 9, string_to_move(&b, "e2e4"));
  EXPECT_EQ(pv(), "pv e2e4");
  EXPECT_TRUE(board_restored(&b, before));
}

// The analysis line: the search's own moves while legal, then the table;
// within the iteration's depth bound entries count too, so a line another
// thread's writes cut short still reaches the depth.
TEST_F(SearchTest, OwnLineGoesOnWithTheTableUpToTheDepth) {
  ASSERT_TRUE(load(&b, StartFen));
  const char *moves[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"};
  const int type[] = {PV_NODE, CUT_NODE, PV_NODE, CUT_NODE, ALL_NODE};
  move line[5];
  for (int i = 0; i < 5; i++) {
    line[i] = string_to_move(&b, moves[i]);
    tt_write(get_key(&b), 10, 10, type[i], 5, line[i]);
    play(&b, line[i]);
  }
  for (int i = 0; i < 5; i++) undo(&b);
  BoardSnapshot before = take_snapshot(&b);
  auto text = [](const move *l, int n) {
    std::string t;
    for (int i = 0; i < n; i++) {
      char m[6];
      move_to_string(l[i], m);
      if (i) t += ' ';
      t += m;
    }
    return t;
  };
  struct {
    const char *own;  // the search's own line
    int depth;
    const char *expected;
  } cases[] = {
      {"", 1, "e2e4"},                          // the table alone, exact entries only past the depth
      {"", 3, "e2e4 e7e5 g1f3"},                // a refutation within the depth counts
      {"", 4, "e2e4 e7e5 g1f3 b8c6"},           // the fail low's move is past the depth
      {"", 9, "e2e4 e7e5 g1f3 b8c6 f1b5"},      // and within it
      {"e2e4 e7e5", 2, "e2e4 e7e5 g1f3"},       // the own line, then the exact entry after it
      {"e2e4 e2e4 d2d4", 4, "e2e4 e7e5 g1f3 b8c6"},  // an illegal move ends the own line
      {"d2d4 d7d5", 4, "d2d4 d7d5"},            // where the table has nothing
  };
  for (const auto &c : cases) {
    // The own line's moves, each read on the board it would be played on.
    std::vector<move> own;
    int played = 0;
    for (std::string rest = c.own; !rest.empty(); rest = rest.size() > 5 ? rest.substr(5) : "") {
      own.push_back(string_to_move(&b, rest.substr(0, 4).c_str()));
      if (move_ok(&b, own.back())) play(&b, own.back()), played++;
    }
    for (; played > 0; played--) undo(&b);
    move out[MAX_PLY];
    int n = own_line(&b, 10, c.depth, own.data(), int(own.size()), out);
    EXPECT_EQ(text(out, n), c.expected) << c.own << " depth " << c.depth;
    EXPECT_TRUE(board_restored(&b, before));
  }
}

TEST_F(SearchTest, SingleLegalMoveStopsAfterDepthOne) {
  // Black's king has only b8c8.
  ASSERT_TRUE(load(&b, "1k6/8/1K6/8/8/8/R7/8 b - -"));
  move best;
  std::vector<SearchReport> lines = score_lines(run(NoLimits, 0, 0, &best));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].depth, 1);
  EXPECT_EQ(text(best), "b8c8");
}

TEST_F(SearchTest, RootWithoutMovesAndDepthLimits) {
  struct Case {
    const char *name;
    const char *fen;
    int depth;
    const char *score;
    int iterations;
  };
  const char *mated = "R5k1/5ppp/8/8/8/8/8/6K1 b - -";
  const char *stalemate = "7k/5Q2/6K1/8/8/8/8/8 b - -";
  const Case cases[] = {
      {"checkmated", mated, 3, "mate 0", 3},
      {"stalemated", stalemate, 3, "cp 0", 3},
      {"depth 0 is the cap", mated, 0, "mate 0", 127},
      {"depth 200 is clamped", stalemate, 200, "cp 0", 127},
      {"negative depth is one", mated, -5, "mate 0", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(load(&b, c.fen));
    move best = make_move(A2, A3);
    std::vector<SearchReport> lines = score_lines(run(NoLimits, 0, c.depth, &best));
    EXPECT_EQ(best, NoMove);
    ASSERT_EQ(int(lines.size()), c.iterations);
    for (size_t i = 0; i < lines.size(); i++) {
      EXPECT_EQ(score_text(lines[i]), c.score);
      EXPECT_EQ(lines[i].depth, int(i) + 1);
    }
    EXPECT_EQ(lines.back().length, 0);
  }
}

TEST_F(SearchTest, DrawnRootStillGivesAMoveAndItsLine) {
  ASSERT_TRUE(load(&b, StartFen));
  for (const char *t : {"g1f3", "g8f6", "f3g1", "f6g8"}) play(&b, string_to_move(&b, t));
  ASSERT_TRUE(board_is_draw(&b));
  move best;
  std::vector<SearchReport> lines = score_lines(run(NoLimits, 0, 4, &best));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_TRUE(move_ok(&b, best));
  // The root repeats a position, so the table's line stops at once: the move
  // played stands alone.
  EXPECT_EQ(search_test::line_text(lines.back()), text(best));
}

// A poll that counts its calls and sends "stop" at the n-th (0 = never).
int polls, stop_at;
void counting_poll() {
  if (++polls == stop_at) stop_search();
}

const char *const Kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";

// "setoption name Verbose" during a search, as the poll serves it: the
// progress lines follow it from then on.
void verbose_at_poll_30() {
  if (++polls == 30) Control.verbose = true;
}

TEST_F(SearchTest, ProgressLinesFollowVerboseAsTheSearchGoes) {
  ASSERT_TRUE(load(&b, Kiwipete));
  polls = 0;
  Work.poll = verbose_at_poll_30;
  std::vector<SearchReport> reports = run(NoLimits, 0, 9);
  ASSERT_GT(polls, 100);  // long enough for root moves to be named
  // Off at the start: the first iterations are announced by nothing.
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0].kind, ReportKind::Score);
  EXPECT_EQ(reports[0].depth, 1);
  int depths = 0, root_moves = 0;
  for (const SearchReport &r : reports) {
    depths += r.kind == ReportKind::Depth;
    root_moves += r.kind == ReportKind::CurrMove;
  }
  EXPECT_GT(depths, 0);
  EXPECT_LT(depths, 8);
  EXPECT_GT(root_moves, 0);
}

TEST_F(SearchTest, PollRunsEvery1024Nodes) {
  ASSERT_TRUE(load(&b, Kiwipete));
  polls = 0;
  stop_at = 0;
  Work.poll = counting_poll;
  run(NoLimits, 0, 6);
  EXPECT_GT(polls, 0);
  EXPECT_EQ(uint64_t(polls), searched_nodes(main_worker()) / 1024);
}

TEST_F(SearchTest, StopAnswersWithTheLastCompletedIteration) {
  ASSERT_TRUE(load(&b, Kiwipete));
  polls = 0;
  stop_at = 20;
  Work.poll = counting_poll;
  move best;
  std::vector<SearchReport> lines = score_lines(run(NoLimits, 0, 0, &best));
  EXPECT_EQ(polls, 20);
  EXPECT_GE(searched_nodes(main_worker()), uint64_t(20 * 1024));
  EXPECT_LT(searched_nodes(main_worker()), uint64_t(21 * 1024));
  ASSERT_FALSE(lines.empty());
  // The move answered is the first move of the last principal variation printed.
  const SearchReport &last = lines.back();
  ASSERT_GE(last.length, 1);
  EXPECT_EQ(last.line[0], best) << search_test::untimed(last);
  EXPECT_TRUE(move_ok(&b, best));
}

TEST_F(SearchTest, NodeAndTimeLimits) {
  struct Case {
    const char *name;
    TimeBudget limits;
    uint64_t nodes;
    uint64_t stop;  // the first check at or after which the search ends
  };
  const Case cases[] = {
      {"node budget", NoLimits, 5000, 5120},
      {"budget on a check", NoLimits, 3072, 3072},
      // A clock below the reserve gives a negative budget: out at the first check.
      {"negative time budget", {-5, -5}, 0, 1024},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(load(&b, Kiwipete));
    polls = 0;
    stop_at = 0;
    Work.poll = counting_poll;
    move best;
    std::vector<SearchReport> lines = score_lines(run(c.limits, c.nodes, 0, &best));
    EXPECT_EQ(uint64_t(polls), c.stop / 1024 - 1);  // the last check does not poll
    EXPECT_GE(searched_nodes(main_worker()), c.stop);
    EXPECT_LT(searched_nodes(main_worker()), c.stop + 1024);
    EXPECT_FALSE(lines.empty());  // depth 1 is always reported
    EXPECT_TRUE(move_ok(&b, best));
  }
}

// Direct calls below the driver, on a worker of the test's own, with the
// control as a search without limits leaves it.
class NodeTest : public SearchTest {
 protected:
  void SetUp() override {
    SearchTest::SetUp();
    std::memset(w->stack, 0, sizeof(w->stack));
    clear_history(&w->history);
    w->nodes = 0;
    start_search_control(TimeBudget{}, false);
  }
  static inline SearchWorker *const w = new SearchWorker();
  SearchInfo *const stack = w->stack;
};

TEST_F(NodeTest, PlyLimitsKeepTheStackInBounds) {
  // White is a queen up: any real score is far from 0.
  ASSERT_TRUE(load(&w->board, "4k3/8/8/8/8/8/PPP5/1Q2K3 w - -"));
  EXPECT_GT(qsearch(w, -INF, INF, 0, 126, true, stack + 126), 500);
  EXPECT_EQ(qsearch(w, -INF, INF, 0, 127, true, stack + 127), 0);
  EXPECT_GT(search(w, -INF, INF, 1, 125, true, stack + 125), 500);
  uint64_t before = w->nodes;
  EXPECT_EQ(search(w, -INF, INF, 1, 126, true, stack + 126), 0);
  EXPECT_EQ(w->nodes, before + 1);  // counted, then cut off
}

TEST_F(NodeTest, QuiescenceEndings) {
  // Checkmated at ply 3.
  ASSERT_TRUE(load(&w->board, "R5k1/5ppp/8/8/8/8/8/6K1 b - -"));
  EXPECT_EQ(qsearch(w, -INF, INF, 0, 3, false, stack + 3), 3 - MATE);
  EXPECT_EQ(qsearch(w, -INF, INF, -2, 3, true, stack + 3), 3 - MATE);

  // Nothing to try: the static evaluation, and nothing stored.
  ASSERT_TRUE(load(&w->board, "4k3/8/8/8/8/8/4P3/4K3 w - -"));
  int eval = calc_eval(&w->board, &w->pawns);
  for (int depth : {0, -1}) {
    tt_clear();
    EXPECT_EQ(qsearch(w, -INF, INF, depth, 1, true, stack + 1), eval);
    TTEntry e;
    EXPECT_FALSE(tt_probe(get_key(&w->board), &e));
  }

  // Stalemate is not seen here either: no capture, so stand pat.
  ASSERT_TRUE(load(&w->board, "7k/5Q2/6K1/8/8/8/8/8 b - -"));
  EXPECT_EQ(qsearch(w, -INF, INF, 0, 1, false, stack + 1), calc_eval(&w->board, &w->pawns));
  // The principal search does see it, and checkmate too.
  EXPECT_EQ(search(w, -INF, INF, 2, 1, false, stack + 1), 0);
  ASSERT_TRUE(load(&w->board, "R5k1/5ppp/8/8/8/8/8/6K1 b - -"));
  EXPECT_EQ(search(w, -INF, INF, 2, 0, true, stack), -MATE);
  EXPECT_EQ(stack[0].best, NoMove);
}

}  // namespace
