// The search with the endgame tables of the test data: the root keeps the
// tables' best result, the fifty-move count decides what a win is, the
// search probes below the root and counts its hits, with no probes allowed
// it searches exactly as without tables, and long wins are converted however
// little the search may run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "search/control.h"
#include "movegen/movegen.h"
#include "search/id.h"
#include "search/root_moves.h"
#include "search/tb_search.h"
#include "search/threads.h"
#include "search/tt.h"
#include "search/worker.h"
#include "search_support.h"
#include "support/board_check.h"
#include "tablebase/probe.h"
#include "tablebase/catalog.h"
#include "tablebase/root.h"

namespace {

using search_test::load;
using search_test::ReportRecorder;

class TablebaseSearch : public search_test::QuietSearchTest {
 protected:
  void SetUp() override {
    QuietSearchTest::SetUp();
    tb_open(std::string(QF_FIXTURES) + "/syzygy", true);
    TbUse = TbSettings{};
    tb_settings_changed();
  }
  void TearDown() override {
    QuietSearchTest::TearDown();
    tb_close();
    TbUse = TbSettings{};
    tb_settings_changed();
  }
  // A search to depth of the FEN with its reports recorded: the score
  // lines, the best move in *best.
  // The FEN's halfmove clock is kept beside the board, as the position
  // command keeps it; clock (even) plies more are played as quiet moves of
  // a game would have left them: that many null moves, which leave the
  // position as it is.
  std::vector<SearchReport> run(const char *fen, int depth, move *best, int clock = 0) {
    SearchRequest request;
    request.depth = depth;
    EXPECT_TRUE(load(&b, fen));
    b.fen_clock = fen_clock_of(fen);
    for (int i = 0; i < clock; i++) play(&b, NoMove);
    ReportRecorder rec;
    rec.start();
    *best = think(&b, request);
    return search_test::score_lines(rec.stop());
  }
  // The score of a score line; 99999 for a mate score.
  static int score_of(const SearchReport &line) { return is_mate_score(line.score) ? 99999 : line.score; }
  // The score lines as they would compare, without the time they took.
  static std::vector<std::string> untimed(const std::vector<SearchReport> &lines) {
    std::vector<std::string> out;
    for (const SearchReport &l : lines) out.push_back(search_test::untimed(l));
    return out;
  }
  // The tables' result after the move, for the side that played it.
  static int result_after(Board *b, move m) {
    play(b, m);
    int wdl = 99;
    EXPECT_TRUE(tb_probe_wdl(b, &wdl));
    undo(b);
    return -wdl;
  }
  static inline Board b;
};

// Won pawn endings in which the search alone, to depth 8, plays a move
// that only draws.
const char *const WonPawnEndings[] = {
    "5k2/5p2/1K6/8/8/2P5/8/8 w - - 0 1",
    "k7/8/5K2/p2P4/8/8/8/8 w - - 0 1",
    "8/8/2p3K1/8/4P3/8/8/k7 w - - 0 1",
    "8/2p5/8/8/6P1/8/6K1/k7 w - - 0 1",
};

TEST_F(TablebaseSearch, TheRootKeepsTheWin) {
  for (const char *fen : WonPawnEndings) {
    SCOPED_TRACE(fen);
    move best;
    std::vector<SearchReport> lines = run(fen, 8, &best);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(result_after(&b, best), TB_WIN);
    // A won root never shows less than a tablebase win.
    for (const SearchReport &l : lines) EXPECT_GE(score_of(l), TB_WIN_BOUND) << search_test::untimed(l);
    EXPECT_GT(lines.back().tbhits, 0u) << search_test::untimed(lines.back());
  }
}

// The root think prepares: the searchmoves or every legal move, of those the
// moves that keep the tablebases' best result, and that result; none where
// the tablebases cannot know the root.
TEST_F(TablebaseSearch, TheRootIsPreparedWithTheTablebasesResult) {
  struct Case {
    const char *fen;
    bool probes;             // SyzygyProbeLimit above 0
    bool draw_searchmove;    // searchmoves: one move of the root that does not win
    TbRootResult tb;
    bool all_kept;           // every allowed move keeps the result
  };
  const Case cases[] = {
      {"5k2/5p2/1K6/8/8/2P5/8/8 w - - 0 1", true, false, TbRootResult::Win, false},
      {"5k2/5p2/1K6/8/8/2P5/8/8 w - - 0 1", true, true, TbRootResult::Draw, true},
      {"5k2/5p2/1K6/8/8/2P5/8/8 w - - 0 1", false, false, TbRootResult::None, true},
      {"8/8/8/8/8/8/k7/6KR b - - 0 1", true, false, TbRootResult::Loss, true},
      {"8/8/4k3/8/8/3K4/8/7N w - - 0 1", true, false, TbRootResult::Draw, true},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", true, false, TbRootResult::None, true},  // castling: no tablebase
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fen) + (c.probes ? "" : " without probes") +
                 (c.draw_searchmove ? " searchmoves" : ""));
    TbUse.probe_limit = c.probes ? 7 : 0;
    tb_settings_changed();
    ASSERT_TRUE(load(&b, c.fen));
    move legal[MAX_MOVES];
    const int legal_count = int(gen_moves(&b, legal) - legal);
    SearchRequest request;
    if (c.draw_searchmove) {
      for (int i = 0; i < legal_count && request.searchmoves_count == 0; i++)
        if (result_after(&b, legal[i]) != TB_WIN) request.searchmoves[request.searchmoves_count++] = legal[i];
      ASSERT_EQ(request.searchmoves_count, 1);
    }
    BoardSnapshot before = take_snapshot(&b);
    const uint64_t hits = searched_tbhits();
    SearchRoot root;
    prepare_root(&b, request, &root);
    tb_prepare_root(&b, &root);
    EXPECT_TRUE(board_restored(&b, before));
    EXPECT_EQ(root.tb, c.tb);
    const int offered = c.draw_searchmove ? 1 : legal_count;
    EXPECT_EQ(root.restricted, c.draw_searchmove || c.tb != TbRootResult::None);
    EXPECT_EQ(searched_tbhits() - hits, c.tb == TbRootResult::None ? 0u : uint64_t(offered));
    if (c.all_kept) {
      EXPECT_EQ(root.count, offered);
    } else {
      EXPECT_GT(root.count, 0);
      EXPECT_LT(root.count, offered);
    }
    for (int i = 0; i < root.count; i++) {
      EXPECT_TRUE(std::find(legal, legal + legal_count, root.moves[i]) != legal + legal_count);
      if (c.tb == TbRootResult::Win) {
        EXPECT_EQ(result_after(&b, root.moves[i]), TB_WIN);
      }
    }
  }
}

// Rook against king, mate in 17 plies at best: a win at a count of 82, a
// draw under the rule at 90 (the search does not see the mate), a win again
// when the rule is off. The count is the FEN's clock and the plies played
// since: a GUI that sends the position as a FEN each move gives the clock.
TEST_F(TablebaseSearch, TheFiftyMoveCountDecidesWhatAWinIs) {
  struct Case {
    const char *fen;
    int clock;
    bool rule50;
    bool won;
  };
  const Case cases[] = {
      {"8/8/8/8/8/8/k7/6KR w - - 0 1", 82, true, true},
      {"8/8/8/8/8/8/k7/6KR w - - 0 1", 90, true, false},
      {"8/8/8/8/8/8/k7/6KR w - - 0 1", 90, false, true},
      {"8/8/8/8/8/8/k7/6KR w - - 82 50", 0, true, true},
      {"8/8/8/8/8/8/k7/6KR w - - 90 50", 0, true, false},
      {"8/8/8/8/8/8/k7/6KR w - - 80 50", 10, true, false},
      {"8/8/8/8/8/8/k7/6KR w - - 90 50", 0, false, true},
      {"8/8/8/8/8/8/k7/6KR w - - 9x 50", 82, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " and " + std::to_string(c.clock) +
                 (c.rule50 ? " with the rule" : " without the rule"));
    TbUse.rule50 = c.rule50;
    move best;
    std::vector<SearchReport> lines = run(c.fen, 6, &best, c.clock);
    ASSERT_FALSE(lines.empty());
    if (c.won) {
      EXPECT_GE(score_of(lines.back()), TB_WIN_BOUND) << search_test::untimed(lines.back());
      // At 82 only the quickest mates keep the win: the move leaves a
      // distance of 16 plies at most.
      if (c.rule50) {
        play(&b, best);
        int dtz;
        ASSERT_TRUE(tb_probe_dtz(&b, &dtz));
        undo(&b);
        EXPECT_GE(dtz, -16);
        EXPECT_LT(dtz, 0);
      }
    } else {
      EXPECT_EQ(score_of(lines.back()), 0) << search_test::untimed(lines.back());
    }
  }
}

// The tables' longest defence of a lost position: the move whose next
// capture or pawn move (or mate) comes last; a draw or a win before any loss.
move longest_defence(Board *b) {
  move list[MAX_MOVES];
  const int n = int(gen_moves(b, list) - list);
  move best = NoMove;
  int best_dist = -1000;
  for (int i = 0; i < n; i++) {
    int d;
    EXPECT_TRUE(tb_move_distance(b, list[i], &d));
    const bool better = best == NoMove || (d >= 0 && best_dist < 0) || (d < 0 && best_dist < 0 && d < best_dist);
    if (better) best = list[i], best_dist = d;
  }
  return best;
}

// Plays the won position out against the tables' longest defence, each of
// the winner's moves searched with the request: each is one the ranking
// keeps, no position comes a third time, and the win is mated before the
// fifty-move count reaches 100.
void play_out(Board *b, const char *fen, const SearchRequest &request) {
  ASSERT_TRUE(load(b, fen));
  b->fen_clock = fen_clock_of(fen);
  const int winner = b->turn;
  bool mated = false;
  for (int ply = 0; ply < 250 && !mated; ply++) {
    ASSERT_LT(game_rule50(b), 100) << "ply " << ply;
    move m;
    if (b->turn == winner) {
      move ranked[MAX_MOVES];
      const int n = int(gen_moves(b, ranked) - ranked);
      TbRootRank rank;
      const int kept = tb_rank_root(b, ranked, n, true, &rank);
      ASSERT_EQ(rank.result, TB_WIN) << "ply " << ply;
      m = think(b, request);
      EXPECT_NE(std::find(ranked, ranked + kept, m), ranked + kept) << "ply " << ply;
    } else {
      m = longest_defence(b);
    }
    ASSERT_NE(m, NoMove);
    play(b, m);
    int seen = 1;
    for (int back = 2; back <= std::min(b->st->rule50, game_ply(b)); back += 2)
      seen += (b->st - back)->key == b->st->key;
    EXPECT_LT(seen, 3) << "ply " << ply;
    move any[MAX_MOVES];
    mated = b->st->checkers && gen_moves(b, any) == any;
  }
  EXPECT_TRUE(mated);
}

// Budgets that end the search at its first look at the limits (a node
// limit of 1: after 1024 nodes), at depth 1, or after 2 ms.
std::vector<SearchRequest> tiny_budgets() {
  std::vector<SearchRequest> out(3);
  out[0].nodes = 1;
  out[1].depth = 1;
  out[2].budget = TimeBudget{2, 2};
  return out;
}

std::string budget_text(const SearchRequest &r) {
  return "nodes " + std::to_string(r.nodes) + ", depth " + std::to_string(r.depth) + ", ms " +
         std::to_string(r.budget.time);
}

// The ranking does not depend on how long the search runs: long wins of the
// test tables converted with tiny budgets, from count 0 (the moves that win
// by count 88 kept) and from a FEN's clock that leaves only the nearest.
TEST_F(TablebaseSearch, TinyBudgetsStillConvertTheWin) {
  const char *const wins[] = {
      "K7/8/6R1/8/3k4/8/8/8 w - - 0 1",   // 31 plies to mate
      "K7/8/6R1/8/3k4/8/8/8 w - - 60 1",  // from count 60: 91
      "Q7/8/4k3/8/8/8/K7/8 w - - 0 1",
      "8/8/8/6k1/8/7K/1P6/8 w - - 0 1",   // the pawn promotes on the way
  };
  for (const char *fen : wins)
    for (const SearchRequest &request : tiny_budgets()) {
      SCOPED_TRACE(std::string(fen) + ", " + budget_text(request));
      play_out(&b, fen, request);
    }
}

// The same with the 3- and 4-piece set beside the project: the longest wins
// there, where the count reaches the 80s.
TEST_F(TablebaseSearch, TinyBudgetsStillConvertTheSharedSetsLongWins) {
  const std::string folder = std::string(QF_FIXTURES) + "/../../../shared/syzygy";
  if (!std::filesystem::exists(folder + "/KQvKR.rtbw"))
    GTEST_SKIP() << "no 3- and 4-piece tables (no KQvKR.rtbw) in " << folder;
  tb_close();
  tb_open(folder, true);
  tb_settings_changed();
  const char *const wins[] = {
      "8/8/8/8/8/B1k5/1N5K/8 w - - 0 1",  // 64 plies to mate
      "7K/5k2/8/5r2/8/8/8/Q7 w - - 0 1",  // 59 plies to the rook's capture
  };
  for (const char *fen : wins)
    for (const SearchRequest &request : tiny_budgets()) {
      SCOPED_TRACE(std::string(fen) + ", " + budget_text(request));
      play_out(&b, fen, request);
    }
}

// Five pieces, no table of its own: the search probes the positions its
// captures reach and finds the capture into a won ending, with one worker
// and with four.
TEST_F(TablebaseSearch, ProbesBelowTheRootWithOneAndFourThreads) {
  const char *fen = "k7/8/8/3n4/8/8/8/K2R3R w - - 0 1";
  for (int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    set_threads(threads);
    tt_clear();
    move best;
    std::vector<SearchReport> lines = run(fen, 12, &best);
    ASSERT_FALSE(lines.empty());
    EXPECT_GT(lines.back().tbhits, 0u) << search_test::untimed(lines.back());
    EXPECT_GT(searched_tbhits(), 0u);
    EXPECT_GE(score_of(lines.back()), TB_WIN_BOUND) << search_test::untimed(lines.back());
  }
}

// With the probes limited to no pieces, the tables change nothing: the same
// lines, node for node, as with no tables open.
TEST_F(TablebaseSearch, NoProbesMeansTheSearchOfNoTables) {
  const char *fens[] = {"8/8/3k4/3p4/8/3PP3/3K4/8 w - - 0 1", "5k2/5p2/1K6/8/8/2P5/8/8 w - - 0 1"};
  for (const char *fen : fens) {
    SCOPED_TRACE(fen);
    TbUse.probe_limit = 0;
    tb_settings_changed();
    tt_clear();
    move with_tables, without;
    std::vector<std::string> a = untimed(run(fen, 10, &with_tables));
    tb_close();
    tb_settings_changed();
    tt_clear();
    std::vector<std::string> b_lines = untimed(run(fen, 10, &without));
    tb_open(std::string(QF_FIXTURES) + "/syzygy", true);
    EXPECT_EQ(a, b_lines);
    EXPECT_EQ(with_tables, without);
  }
}

}  // namespace
