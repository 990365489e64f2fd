// Chess960 castling on the move side: perft against an independent count,
// which castlings are legal, the checks they give and how they are written.
#include <fstream>
#include <sstream>

#include "movegen/perft.h"
#include "movegen_helpers.h"
#include "support/board_check.h"

using namespace mg_test;

namespace {

struct PerftLine {
  std::string fen;
  int depth;
  uint64_t count;
};

// The table of tests/fixtures/chess960_perft.txt, whose counts come from the
// chessops rules library (see the file).
std::vector<PerftLine> perft_table() {
  std::ifstream in(QF_FIXTURES "/chess960_perft.txt");
  std::vector<PerftLine> table;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    PerftLine p;
    std::string depth, count;
    std::getline(fields, p.fen, ';');
    std::getline(fields, depth, ';');
    std::getline(fields, count, ';');
    p.depth = std::stoi(depth);
    p.count = std::stoull(count);
    table.push_back(p);
  }
  return table;
}

TEST(Chess960, PerftMatchesTheIndependentCounts) {
  const std::vector<PerftLine> table = perft_table();
  ASSERT_FALSE(table.empty());
  for (const PerftLine &p : table) {
    SCOPED_TRACE(p.fen);
    ASSERT_TRUE(load960(p.fen.c_str()));
    BoardSnapshot before = take_snapshot(&board());
    testing::internal::CaptureStdout();
    const uint64_t n = perft(&board(), p.depth, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(n, p.count) << "depth " << p.depth;
    EXPECT_TRUE(board_restored(&board(), before));
  }
}

// The castlings of the side to move, as the head of the full list gives them.
Moves castlings() {
  move list[MAX_MOVES];
  Moves all = texts(list, gen_moves(&board(), list));
  Moves head;
  for (const std::string &m : all) {
    move c = parse(m.c_str());
    if (board().piece_on[c.fsq] == KING && (board().all_bb[board().turn] & Bit[c.tsq]))
      head.push_back(m);
  }
  EXPECT_TRUE(std::equal(head.begin(), head.end(), all.begin())) << "castling opens the list";
  return head;
}

TEST(Chess960, CastlingNeedsEmptyWaysAndASafeKing) {
  struct Case {
    const char *fen;
    Moves castling;
  } cases[] = {
      // King b1, rooks a1 and h1: both open.
      {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1", {"b1h1", "b1a1"}},
      // The rook's way is blocked (knight on b1) though the king's is free.
      {"4k3/8/8/8/8/8/8/RN4KR w HA - 0 1", {"g1h1"}},
      // The king's way: a bishop on h3 attacks f1; a rook on d8 attacks d1.
      {"4k3/8/8/8/8/7b/8/1RK3R1 w GB - 0 1", {"c1b1"}},
      {"3rk3/8/8/8/8/8/8/1RK3R1 w GB - 0 1", {"c1b1"}},
      // The king stays on g1 and only the rook moves; the king stays on c1.
      {"4k3/8/8/8/8/8/8/R5KR w HA - 0 1", {"g1h1", "g1a1"}},
      {"4k3/8/8/8/8/8/8/1RK4R w HB - 0 1", {"c1h1", "c1b1"}},
      // The rook already stands on f1, or swaps places with the king.
      {"4k3/8/8/8/8/8/8/4KR2 w F - 0 1", {"e1f1"}},
      {"4k3/8/8/8/8/8/8/R4KR1 w GA - 0 1", {"f1g1", "f1a1"}},
      {"4k3/8/8/8/8/8/8/2RK4 w C - 0 1", {"d1c1"}},
      // The rook on b1 screens c1 from the rook on a1: castling would put the
      // king in check. Without the a1 rook it is legal.
      {"4k3/8/8/8/8/8/8/rR1K3R w HB - 0 1", {"d1h1"}},
      {"4k3/8/8/8/8/8/8/1R1K3R w HB - 0 1", {"d1h1", "d1b1"}},
      // The castling rook may stand attacked, and so may its way.
      {"1r2k3/8/8/8/8/8/8/1RK3R1 w GB - 0 1", {"c1g1", "c1b1"}},
      {"5r1k/8/8/8/8/8/8/1RK3R1 w GB - 0 1", {"c1b1"}},  // f1 is also the king's way
      // No castling out of check; the right of the inner rook only.
      {"4k3/8/8/8/8/8/8/1RK1r1R1 w GB - 0 1", {}},
      {"4k3/8/8/8/8/8/8/RR2K3 w B - 0 1", {"e1b1"}},
      // Black.
      {"1r1k2r1/8/8/8/8/8/8/4K3 b gb - 0 1", {"d8g8", "d8b8"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(load960(c.fen));
    EXPECT_EQ(castlings(), c.castling);
  }
}

TEST(Chess960, CastlingChecksAreToldBeforeThePlay) {
  struct Case {
    const char *fen, *move;
    int check;
  } cases[] = {
      {"5k2/8/8/8/8/8/8/R5KR w HA - 0 1", "g1h1", 1},  // the rook lands on f1
      {"3k4/8/8/8/8/8/8/R5KR w HA - 0 1", "g1a1", 1},  // on d1
      {"6k1/8/8/8/8/8/8/R5KR w HA - 0 1", "g1h1", 0},
      // Their king beside our rook: the king's move "onto" b1 attacks nothing.
      {"8/8/8/8/8/8/k7/1R2K3 w B - 0 1", "e1b1", 0},
      {"8/5k2/8/8/8/8/8/R3K2R w HA - 0 1", "e1h1", 1},  // the standard geometry too
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    ASSERT_TRUE(load960(c.fen));
    EXPECT_EQ(is_check(&board(), parse(c.move)), c.check);
  }
}

TEST(Chess960, CastlingIsWrittenKingOntoRookAndNamedOO) {
  struct Case {
    const char *fen, *move, *san;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "b1h1", "OO"},
      {"4k3/8/8/8/8/8/8/RK5R w HA - 0 1", "b1a1", "OOO"},
      {"4k3/8/8/8/8/8/8/R5KR w HA - 0 1", "g1h1", "OO"},
      {"5k2/8/8/8/8/8/8/R5KR w HA - 0 1", "g1h1", "OO+"},
      {"1r1k2r1/8/8/8/8/8/8/4K3 b gb - 0 1", "d8b8", "OOO"},
      // The standard start, read as Chess960: e1h1 is the castling.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1h1", "OO"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1a1", "OOO"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    ASSERT_TRUE(load960(c.fen));
    const move m = parse(c.move);
    EXPECT_EQ(text(m), c.move);
    EXPECT_TRUE(move_ok(&board(), m));
    char san[8];
    move_to_san(&board(), m, san);
    EXPECT_STREQ(san, c.san);
    // Read back, in the engine's form and in the standard one.
    const std::string standard = std::string(c.san).find("OOO") == 0 ? "O-O-O" : "O-O";
    for (const std::string &t : {std::string(c.san), standard}) {
      move found[MAX_MOVES];
      ASSERT_EQ(text_to_moves(&board(), t, CoordinatesOrAlgebraic, found), 1) << t;
      EXPECT_EQ(text(found[0]), c.move) << t;
    }
  }
}

// Each mode knows only its own way of writing a castling: a move from the
// other mode's hash table entry is refused.
TEST(Chess960, TheOtherModesCastlingIsNoMove) {
  const char *fen = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  ASSERT_TRUE(load960(fen));
  for (const char *m : {"e1g1", "e1c1"}) EXPECT_FALSE(move_ok(&board(), parse(m))) << m;
  ASSERT_TRUE(load(fen));
  for (const char *m : {"e1h1", "e1a1"}) EXPECT_FALSE(move_ok(&board(), parse(m))) << m;
}

}  // namespace
