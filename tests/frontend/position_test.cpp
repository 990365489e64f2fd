// The "position" command on the command loop's board: the accepted forms, the
// lines it refuses without corrupting B, and games longer than the stack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bitboard/bitboard.h"
#include "bitboard/zobrist.h"
#include "core/psq.h"
#include "core/score.h"
#include "frontend/commands.h"
#include "frontend/uci.h"
#include "support/board_check.h"

namespace {

// The helpers work on the global board B, and nothing resets it between tests or cases. Each test
// therefore sets up its own position first, and a case in a loop starts from whatever the one
// before it left. The bitboard and Zobrist tables are built once, before the first command.
class PositionCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    init_bitboard();
    init_zobrist();
  }
  // Runs the command and returns what it wrote.
  static std::string run(const std::string &args) {
    ::testing::internal::CaptureStdout();
    // The command reports a refusal on standard output, so an empty result from this helper means
    // the line was accepted.
    cmd_position(args.c_str());
    return ::testing::internal::GetCapturedStdout();
  }
  // The text ends after the en passant field, with no move counters, so expected strings have four
  // fields.
  static std::string fen() {
    char out[82];
    write_fen(&B, out);
    return out;
  }
  // Counts the records above the bottom of the game stack. This equals the moves played until a
  // long game makes the stack slide, after which it is smaller.
  static long ply() { return long(B.st - B.game_stack); }
};

struct GoodLine {
  const char *args;
  const char *fen;
  long ply;
};

TEST_F(PositionCommand, SetsUpTheLinesPosition) {
  // The en passant square is written after a double step even when no pawn can capture there, as
  // "e6" after e2e4 e7e5 shows. Castling is given as the king's move, so e1c1 must also bring the
  // rook to d1.
  const GoodLine cases[] = {
      {"startpos", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0},
      {"", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0},
      {"startpos moves e2e4 e7e5", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6", 2},
      {"startpos moves   e2e4    e7e5   ",
       "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6", 2},
      {"startpos moves", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0},
      {"fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "4k3/8/8/8/8/8/8/R3K2R w KQ -", 0},
      {"fen 4k3/8/8/8/8/8/8/R3K2R w KQ - moves e1c1", "4k3/8/8/8/8/8/8/2KR3R b - -", 1},
      // en passant needs no notation of its own: the captured pawn goes
      {"startpos moves e2e4 a7a6 e4e5 d7d5 e5d6",
       "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq -", 5},
      {"fen 7k/4P3/8/8/8/8/8/4K3 w - - moves e7e8q", "4Q2k/8/8/8/8/8/8/4K3 b - -", 1},
      {"fen 7k/4P3/8/8/8/8/8/4K3 w - - moves e7e8n", "4N2k/8/8/8/8/8/8/4K3 b - -", 1},
      {"fen 7k/4P3/8/8/8/8/8/4K3 w - - moves e7e8r h8g7", "4R3/6k1/8/8/8/8/8/4K3 w - -", 2},
  };
  for (const GoodLine &c : cases) {
    EXPECT_EQ(run(c.args), "") << c.args;
    EXPECT_EQ(fen(), c.fen) << c.args;
    EXPECT_EQ(ply(), c.ply) << c.args;
    EXPECT_TRUE(board_consistent(&B)) << c.args;
  }
}

TEST_F(PositionCommand, FenCountersAreNotRead) {
  run("fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 99 80");
  // The FEN's 99 does not reach rule50, which counts from the position set up.
  EXPECT_EQ(B.st->rule50, 0);
  EXPECT_EQ(fen(), "4k3/8/8/8/8/8/8/R3K2R w KQ -");
}

// The clock is kept beside the board for the tables: the game's count goes
// on from it through the line's moves; a refused FEN keeps the last one.
TEST_F(PositionCommand, TheFenClockIsKeptForTheTablesCount) {
  // Three king moves take 90 to 93. In the next case e2e4 resets the count, so d8e8 makes it 1
  // while fen_clock stays 90. "9O" ends in a letter and counts as 0, not 9, and "startpos" drops
  // the clock of the FEN before it.
  const struct {
    const char *args;
    int fen_clock, game_count;
  } cases[] = {
      {"fen 4k3/8/8/8/8/8/4P3/4K3 w - - 90 1", 90, 90},
      {"fen 4k3/8/8/8/8/8/4P3/4K3 w - - 90 1 moves e1d1 e8d8 d1e1", 90, 93},
      {"fen 4k3/8/8/8/8/8/4P3/4K3 w - - 90 1 moves e1d1 e8d8 e2e4 d8e8", 90, 1},
      {"fen 4k3/8/8/8/8/8/4P3/4K3 w - - 9O 1 moves e1d1", 0, 1},
      {"fen 4k3/8/8/8/8/8/4P3/4K3 w - -", 0, 0},
      {"startpos moves g1f3", 0, 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(run(c.args), "") << c.args;
    EXPECT_EQ(B.fen_clock, c.fen_clock) << c.args;
    EXPECT_EQ(game_rule50(&B), c.game_count) << c.args;
  }
  // Sets a clock of 40 that differs from the refused line's 70, so the check can tell which one
  // was kept.
  run("fen 4k3/8/8/8/8/8/4P3/4K3 w - - 40 1");
  EXPECT_NE(run("fen 4k3/8/8/8/8/8/4P3/8 w - - 70 1"), "");  // no white king: refused
  EXPECT_EQ(B.fen_clock, 40);
}

TEST_F(PositionCommand, RepetitionOfTheLineIsADraw) {
  // After three plies Black's knight is still on f6, so no position has recurred. The fourth
  // brings back the starting position, and this first recurrence is already enough for a draw.
  run("startpos moves g1f3 g8f6 f3g1");
  EXPECT_FALSE(board_is_draw(&B));
  run("startpos moves g1f3 g8f6 f3g1 f6g8");
  EXPECT_TRUE(board_is_draw(&B));
  EXPECT_EQ(B.st->rule50, 4);
}

struct BadLine {
  const char *args;
  const char *message;
  const char *fen;  // the position kept
  long ply;
};

TEST_F(PositionCommand, BadMovesKeepThePositionReachedSoFar) {
  const char *start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  const char *after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
  const char *promo = "7k/4P3/8/8/8/8/8/4K3 w - -";
  // A move must match as a whole token: a missing promotion letter, a capital one, "k" or an extra
  // character refuses it. In the long king line six moves are played before e3e4 runs into White's
  // own pawn.
  const BadLine cases[] = {
      {"startpos moves e2e5 e7e5", "position(): illegal move \"e2e5\"\n", start, 0},
      {"startpos moves e2e4 e2e4 e7e5", "position(): illegal move \"e2e4\"\n", after_e4, 1},
      {"startpos moves e2e4 e7e5x d2d4", "position(): illegal move \"e7e5x\"\n", after_e4, 1},
      {"startpos moves e2e4q", "position(): illegal move \"e2e4q\"\n", start, 0},
      {"startpos moves e2e4 i7i5", "position(): illegal move \"i7i5\"\n", after_e4, 1},
      {"startpos moves e2e4 e7e9", "position(): illegal move \"e7e9\"\n", after_e4, 1},
      {"startpos moves e2e4 e7", "position(): illegal move \"e7\"\n", after_e4, 1},
      {"startpos moves e2e4 E7E5", "position(): illegal move \"E7E5\"\n", after_e4, 1},
      {"startpos moves e1g1", "position(): illegal move \"e1g1\"\n", start, 0},
      {"startpos moves e2e4 e8e7", "position(): illegal move \"e8e7\"\n", after_e4, 1},
      {"startpos moves e2e4 e7e5 e1e2 e8e7 e2e3 e7e6 e3e4",
       "position(): illegal move \"e3e4\"\n",
       "rnbq1bnr/pppp1ppp/4k3/4p3/4P3/4K3/PPPP1PPP/RNBQ1BNR w - -", 6},
      {"fen 7k/4P3/8/8/8/8/8/4K3 w - - moves e7e8", "position(): illegal move \"e7e8\"\n",
       promo, 0},
      {"fen 7k/4P3/8/8/8/8/8/4K3 w - - moves e7e8k", "position(): illegal move \"e7e8k\"\n",
       promo, 0},
      {"fen 7k/4P3/8/8/8/8/8/4K3 w - - moves e7e8Q", "position(): illegal move \"e7e8Q\"\n",
       promo, 0},
      {"fen 7k/4P3/8/8/8/8/8/4K3 w - - moves e7e8qq", "position(): illegal move \"e7e8qq\"\n",
       promo, 0},
  };
  for (const BadLine &c : cases) {
    // The comparison is exact, so the line must stop at its first bad move with a single message;
    // moves after it are neither tried nor reported.
    EXPECT_EQ(run(c.args), c.message) << c.args;
    EXPECT_EQ(fen(), c.fen) << c.args;
    EXPECT_EQ(ply(), c.ply) << c.args;
    EXPECT_TRUE(board_consistent(&B)) << c.args;
  }
}

TEST_F(PositionCommand, RejectedFenLeavesTheBoardAsItWas) {
  const char *after_e4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
  // In order: too few ranks, an unknown piece letter, a board without kings, and no position at
  // all before "moves".
  const char *fens[] = {
      "fen 8/8/8 w - - moves a2a3",
      "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq -",
      "fen 8/8/8/8/8/8/8/8 w - -",
      "fen moves e2e4",
  };
  for (const char *args : fens) {
    // Set up afresh for each case, so that a board damaged by one bad FEN cannot hide or cause a
    // failure in the next. A ply of 1 afterwards also shows that the moves behind the FEN were not
    // played.
    run("startpos moves e2e4");
    std::string out = run(args);
    // rfind with position 0 tests for a prefix.
    EXPECT_EQ(out.rfind("position(): illegal FEN \"", 0), 0u) << args << ": " << out;
    EXPECT_EQ(fen(), after_e4) << args;
    EXPECT_EQ(ply(), 1) << args;
  }
}

// A game of 1100 plies: knight shuffles between pawn moves, with stretches
// both shorter and longer than the fifty-move window. For every prefix past
// the point where the stack must slide, the draw verdict is the one the
// whole history gives, and a search still has its room above the game.
TEST_F(PositionCommand, LongGamesKeepTheirDrawsAndRoomForASearch) {
  const char *files = "abcdef";
  // The counts add up to 269 shuffles of four plies, 1076, and the 12 rounds add two pawn moves
  // each, which makes 1100. A count of 50 means 200 plies without a pawn move, well past the
  // window.
  const int shuffles[] = {30, 3, 12, 24, 40, 20, 7, 24, 30, 5, 24, 50};
  std::vector<std::string> plies;
  for (int round = 0; round < 12; round++) {
    std::string f(1, files[round / 2]);
    int from = round % 2 == 0 ? 2 : 3;  // white steps 2-3-4, black 7-6-5
    plies.push_back(f + std::to_string(from) + f + std::to_string(from + 1));
    // Mirrors White's step: from 2 gives 7 to 6, from 3 gives 6 to 5. Each pawn move restarts the
    // fifty-move count.
    plies.push_back(f + std::to_string(9 - from) + f + std::to_string(8 - from));
    for (int i = 0; i < shuffles[round]; i++)
      for (const char *m : {"g1h3", "g8h6", "h3g1", "h6g8"}) plies.push_back(m);
  }
  ASSERT_EQ(plies.size(), 1100u);

  std::vector<uint64_t> keys;  // the key after every prefix, index = plies played
  std::vector<int> rule50;
  std::string line = "startpos moves";
  run(line);
  keys.push_back(B.st->key);
  rule50.push_back(0);
  bool slid = false;
  for (size_t n = 1; n <= plies.size(); n++) {
    line += " " + plies[n - 1];
    // Every replay starts the game over, so short prefixes are mostly skipped and get placeholders
    // to keep the index equal to the ply. From 750 on all are real.
    if (n < 750 && n % 50 != 0) {  // replay only what the checks below look at
      keys.push_back(0);
      rule50.push_back(-1);
      continue;
    }
    ASSERT_EQ(run(line), "") << "ply " << n;
    keys.push_back(B.st->key);
    rule50.push_back(B.st->rule50);
    // Leaves MAX_PLY records free above the game for a search.
    ASSERT_LE(ply(), GAME_STACK - 1 - MAX_PLY) << "ply " << n;
    if (ply() < long(n)) slid = true;
    // The key search below goes back at most 99 plies, so from 850 on it does not reach the
    // placeholders before 750.
    if (n < 850) continue;
    bool expect = rule50[n] > 99;
    // A repetition needs the same side to move and at least four plies, hence 4, 6, 8 and so on.
    // Looking past rule50 is pointless, as a capture or pawn move cannot be undone.
    for (int d = 4; !expect && d <= rule50[n]; d += 2) expect = keys[n - d] == keys[n];
    ASSERT_EQ(board_is_draw(&B), expect) << "ply " << n;
  }
  // Without a slide the checks above would have passed on an ordinary stack and shown nothing
  // about long games.
  EXPECT_TRUE(slid);
  EXPECT_TRUE(board_consistent(&B));
}

}  // namespace
