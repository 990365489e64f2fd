// Move ordering: the score of each class of move, the selection order of
// next_move, and the ageing of the history table.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

#include "search/node.h"
#include "search/order.h"
#include "search/worker.h"
#include "search_support.h"

namespace {

using search_test::load;

// The board and the history table are static, so all tests of the fixture share them. The history
// is cleared before each test, but the board keeps the last position, so a test that uses it must
// load its own first.
class OrderTest : public ::testing::Test {
 protected:
  // GoogleTest runs this once, before the first test of the fixture, so the engine is set up
  // before any position is loaded.
  static void SetUpTestSuite() { search_test::init_engine(); }
  void SetUp() override { clear_history(&hist); }

  // The item of m in the list, or null.
  static const MoveSortItem *find(const MoveSortList &l, move m) {
    for (int i = 0; i < l.count; i++)
      if (l.items[i].m == m) return &l.items[i];
    return nullptr;
  }
  static inline Board b;
  static inline HistoryTable hist;
};

// Stands for an empty table-move or killer slot in the cases below.
constexpr move None = NoMove;

// One row of ScoresByClass: the position, the generation mode and the search hints going in, then
// the score and exchange value that the item of m must carry.
struct ScoreCase {
  const char *name;
  const char *fen;
  int mode;
  move tt_move, killer0, killer1;
  move m;
  int score;
  int see;  // SEE_UNKNOWN when the exchange is not worked out
};

TEST_F(OrderTest, ScoresByClass) {
  const char *rook = "4k3/8/3r4/8/4N3/8/8/4K3 w - -";
  const char *start = StartFen;
  // The pawn on d4 attacks c3 and e3. A knight going to c3 gets -1 and one going to a3 gets 0,
  // while a pawn stepping to e3 keeps 0: the mark is for pieces, not pawns.
  const char *pawn_d4 = "4k3/8/8/8/3p4/8/4P3/1N2K3 w - -";
  // White is in check here, so even mode 2 lists quiet evasions and scores the king's capture by
  // exchange, 3053, where mode 2 outside check gives a capture a small rank such as 27.
  const char *check = "4k3/8/8/8/8/8/3q4/4K3 w - -";
  // The classes must not overlap: the table move has 32767, winning captures lie above 3000, and
  // even a losing capture, at 2001, stays ahead of the killers at 2000 and 1999. The exchange
  // value of that losing capture is a pawn won for a queen lost: 85 - 1100 = -1015, with the 85
  // and 1100 also seen in the en-passant and queen-capture rows.
  const ScoreCase cases[] = {
      {"knight takes rook", rook, 0, None, None, None, make_move(E4, D6), 3043, 210},
      {"a capture is never a killer", rook, 0, None, make_move(E4, D6), None, make_move(E4, D6), 3043, 210},
      {"the table move comes first", rook, 0, make_move(E1, F1), None, None, make_move(E1, F1), 32767,
       SEE_UNKNOWN},
      {"queen promotion", "4k3/P7/8/8/8/8/8/4K3 w - -", 0, None, None, None, make_move(A7, A8, QUEEN), 3052,
       930},
      {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", 0, None, None, None, make_move(E5, D6, NO_PIECE, 1),
       3020, 85},
      {"losing capture", "4k3/8/2p5/3p4/8/8/8/3QK3 w - -", 0, None, None, None, make_move(D1, D5), 2001,
       -1015},
      {"first killer", start, 0, None, make_move(G1, F3), make_move(B1, C3), make_move(G1, F3), 2000,
       SEE_UNKNOWN},
      {"second killer", start, 0, None, make_move(G1, F3), make_move(B1, C3), make_move(B1, C3), 1999,
       SEE_UNKNOWN},
      {"plain quiet move", start, 0, None, make_move(G1, F3), make_move(B1, C3), make_move(E2, E4), 0,
       SEE_UNKNOWN},
      {"knight onto a pawn-attacked square", pawn_d4, 0, None, None, None, make_move(B1, C3), -1, SEE_UNKNOWN},
      {"knight onto a safe square", pawn_d4, 0, None, None, None, make_move(B1, A3), 0, SEE_UNKNOWN},
      {"pawn onto a pawn-attacked square", pawn_d4, 0, None, None, None, make_move(E2, E3), 0, SEE_UNKNOWN},
      {"captures by rank below the first ply", rook, 2, None, None, None, make_move(E4, D6), 27, SEE_UNKNOWN},
      {"a quiet table move outside the list", rook, 2, make_move(E1, D2), None, None, make_move(E4, D6), 27,
       SEE_UNKNOWN},
      {"evasions are scored by exchange", check, 2, None, None, None, make_move(E1, D2), 3053, 1100},
      {"quiet evasion", check, 2, None, None, None, make_move(E1, F1), 0, SEE_UNKNOWN},
      {"castling is quiet", "4k3/8/8/8/8/8/8/R3K2R w KQ -", 1, None, make_move(E1, G1), None,
       make_move(E1, G1), 2000, SEE_UNKNOWN},
  };
  for (const ScoreCase &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(load(&b, c.fen));
    // The braces zero every field, so only the hints set below can influence the scores.
    SearchInfo info{};
    info.tt_move = c.tt_move;
    info.killer[0] = c.killer0;
    info.killer[1] = c.killer1;
    MoveSortList l;
    gen_msl(&b, &hist, &l, c.mode, &info);
    EXPECT_EQ(l.idx, 0);
    const MoveSortItem *it = find(l, c.m);
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->score, c.score);
    EXPECT_EQ(it->see, c.see);
  }
}

// A Chess960 castling lands on its own rook but takes nothing: it is scored
// and pruned as the quiet move it is, as the standard castling is.
TEST_F(OrderTest, Chess960CastlingIsAQuietMove) {
  ASSERT_TRUE(load(&b, "4k3/8/8/8/8/8/8/R3K2R w HA -", true));
  // Chess960 castling is coded as the king moving to its own rook's square, so the destination is
  // occupied although nothing is captured.
  const move castle = make_move(E1, H1);
  EXPECT_TRUE(is_quiet(&b, castle));
  EXPECT_EQ(see_move(&b, castle), 0);
  EXPECT_EQ(optimistic_gain(&b, castle), 0);
  // Modes 0 and 1 both list castling; mode 2 leaves it out, as ModesChooseTheMoves shows. As
  // second killer the move must score 1999, not a capture's score.
  for (int mode : {0, 1}) {
    SearchInfo info{};
    info.killer[1] = castle;
    MoveSortList l;
    gen_msl(&b, &hist, &l, mode, &info);
    const MoveSortItem *it = find(l, castle);
    ASSERT_NE(it, nullptr) << mode;
    EXPECT_EQ(it->score, 1999) << mode;
    EXPECT_EQ(it->see, SEE_UNKNOWN) << mode;
  }
}

TEST_F(OrderTest, HistoryScoresQuietMoves) {
  ASSERT_TRUE(load(&b, "4k3/8/8/8/3p4/8/4P3/1N2K3 w - -"));
  // The pawn on d4 attacks c3, yet the expected score is the recorded 5 and not 4: the -1 for such
  // a square is not added to a history value.
  history_update(&hist, &b, make_move(B1, C3), 5);
  history_update(&hist, &b, make_move(B1, A3), -9);
  EXPECT_EQ(get_history(&hist, &b, make_move(B1, C3)), 5);
  SearchInfo info{};
  MoveSortList l;
  gen_msl(&b, &hist, &l, 0, &info);
  EXPECT_EQ(find(l, make_move(B1, C3))->score, 5);
  EXPECT_EQ(find(l, make_move(B1, A3))->score, -9);
}

// Each mode's move set, in generator order.
TEST_F(OrderTest, ModesChooseTheMoves) {
  struct Case {
    const char *fen;
    int mode;
    std::vector<move> moves;
  };
  // The comparison is by order as well as by content. In the last case the quiet e1f1 stands
  // before the capture e1d2, so evasions are not listed captures first.
  const Case cases[] = {
      // Captures, then castling, then quiet checks.
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", 1,
       {make_move(E1, G1), make_move(E1, C1), make_move(A1, A8), make_move(H1, H8)}},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", 2, {}},
      // Only the queen promotion; en passant is not among the tactical moves.
      {"4k3/P7/8/8/8/8/8/4K3 w - -", 2, {make_move(A7, A8, QUEEN)}},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", 2, {}},
      // In check every mode gives the evasions.
      {"4k3/8/8/8/8/8/3q4/4K3 w - -", 1, {make_move(E1, F1), make_move(E1, D2)}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(load(&b, c.fen));
    SearchInfo info{};
    MoveSortList l;
    gen_msl(&b, &hist, &l, c.mode, &info);
    std::vector<move> got;
    // Read straight from the items, because next_move would reorder them by score.
    for (int i = 0; i < l.count; i++) got.push_back(l.items[i].m);
    EXPECT_EQ(got, c.moves);
  }
}

TEST_F(OrderTest, EqualScoresAreReorderedBySwaps) {
  MoveSortList l;
  l.count = 3;
  l.idx = 0;
  const move m[3] = {make_move(A2, A3), make_move(B2, B3), make_move(C2, C3)};
  const int score[3] = {0, 0, 5};
  for (int i = 0; i < 3; i++) l.items[i] = {m[i], SEE_UNKNOWN, score[i]};
  l.top = INT_MAX;  // no bound known
  EXPECT_EQ(next_move(&l)->m, m[2]);
  EXPECT_EQ(next_move(&l)->m, m[1]);
  EXPECT_EQ(next_move(&l)->m, m[0]);
  EXPECT_EQ(next_move(&l), nullptr);
  // The handed-out moves stay at the front, in the order given.
  EXPECT_EQ(l.items[0].m, m[2]);
  EXPECT_EQ(l.items[1].m, m[1]);
  EXPECT_EQ(l.items[2].m, m[0]);
}

// The order next_move hands out must be that of the plain sweep (each pick
// swapping any strictly better item to the front, over the whole rest),
// ties included, whatever shortcuts it takes: the searches' node counts
// depend on it. Lists of many sizes, with few distinct scores (many ties)
// and with many, and a bound top that is exact or loose.
TEST_F(OrderTest, NextMoveKeepsThePlainSweepsOrder) {
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, int(seed >> 8); };
  for (int trial = 0; trial < 3000; trial++) {
    const int count = trial % 70;
    const int spread = trial % 3 == 0 ? 3 : trial % 3 == 1 ? 40 : 1 << 20;
    MoveSortList l;
    MoveSortItem plain[256];
    int top = INT_MIN;
    for (int i = 0; i < count; i++) {
      l.items[i] = {code_move(uint16_t(i)), next() % 100, next() % spread - spread / 2};
      plain[i] = l.items[i];
      top = std::max(top, l.items[i].score);
    }
    l.count = count;
    l.idx = 0;
    l.top = trial % 2 ? top : INT_MAX;
    for (int i = 0; i < count; i++) {
      for (int j = i + 1; j < count; j++)
        if (plain[j].score > plain[i].score) std::swap(plain[i], plain[j]);
      const MoveSortItem *it = next_move(&l);
      ASSERT_NE(it, nullptr);
      ASSERT_EQ(it->m, plain[i].m) << "trial " << trial << " pick " << i;
      ASSERT_EQ(it->see, plain[i].see);
      ASSERT_EQ(it->score, plain[i].score);
    }
    EXPECT_EQ(next_move(&l), nullptr);
    for (int i = 0; i < count; i++) ASSERT_EQ(l.items[i].m, plain[i].m);
  }
}

TEST_F(OrderTest, NextMoveHandsOutEveryMoveBestFirst) {
  ASSERT_TRUE(load(&b, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -"));
  // The history value, table move and killer put quiet moves into several score classes, so the
  // order is tested across them and not only among captures.
  history_update(&hist, &b, make_move(E1, F1), 40);
  SearchInfo info{};
  info.tt_move = make_move(A2, A3);
  info.killer[0] = make_move(E1, D1);
  MoveSortList l;
  gen_msl(&b, &hist, &l, 0, &info);
  ASSERT_EQ(l.count, 48);
  // The number of distinct codes must equal the length of the list; a move handed out twice would
  // leave the set short of 48.
  std::set<uint16_t> seen;
  // One more than the table move's 32767, so the first comparison holds.
  int last = 32768;
  for (MoveSortItem *it; (it = next_move(&l));) {
    EXPECT_LE(it->score, last);
    last = it->score;
    seen.insert(move_code(it->m));
  }
  EXPECT_EQ(int(seen.size()), 48);
  // By now the list lies in the order handed out, so its first item is the best and its last the
  // worst.
  EXPECT_EQ(l.items[0].m, info.tt_move);
  EXPECT_EQ(l.items[l.count - 1].score, -1);  // some piece steps where a pawn takes it
}

TEST_F(OrderTest, HistoryHalvesWhenLeavingTheBand) {
  ASSERT_TRUE(load(&b, StartFen));
  const move m = make_move(G1, F3);
  // Entries of another side, piece and square, set by hand to show that halving runs over the
  // whole table and not just the entry being updated.
  hist.h[BLACK][QUEEN][A1] = -7;
  hist.h[WHITE][PAWN][E4] = 9;
  history_update(&hist, &b, m, 1999);
  EXPECT_EQ(get_history(&hist, &b, m), 1999);  // still inside: nothing halves
  EXPECT_EQ(hist.h[WHITE][PAWN][E4], 9);
  // 1999 + 1 reaches 2000, the edge of the band, and the table is halved: 2000 becomes 1000, 9
  // becomes 4, and -7 becomes -3, where an arithmetic right shift would give -4.
  history_update(&hist, &b, m, 1);
  EXPECT_EQ(get_history(&hist, &b, m), 1000);
  EXPECT_EQ(hist.h[BLACK][QUEEN][A1], -3);  // halved toward zero
  EXPECT_EQ(hist.h[WHITE][PAWN][E4], 4);

  clear_history(&hist);
  hist.h[WHITE][PAWN][E4] = 9;
  // The lower edge works the same way: from zero, -2000 is halved at once to -1000.
  history_update(&hist, &b, m, -2000);
  EXPECT_EQ(get_history(&hist, &b, m), -1000);
  EXPECT_EQ(hist.h[WHITE][PAWN][E4], 4);
}

}  // namespace
