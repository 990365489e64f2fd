// The root's ranking with the game behind it: a side the tables say is
// winning keeps to moves after which no position of the game comes back,
// unless every winning move lets one, and makes progress before the
// fifty-move count runs short.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include "board/board.h"
#include "movegen/movegen.h"
#include "movegen/notation.h"
#include "tablebase/probe.h"
#include "tablebase/root.h"
#include "tablebase/catalog.h"
#include "tb_support.h"

namespace {

Board Game;  // large: kept out of the test stacks

// The FEN, then the line's moves played on Game.
void set_up(const char *fen, const char *line) {
  ASSERT_TRUE(load_fen(&Game, fen));
  std::istringstream words(line);
  for (std::string w; words >> w;) {
    move m = text_to_move(&Game, w, Coordinates);
    ASSERT_FALSE(m == NoMove) << w;
    play(&Game, m);
  }
}

// The moves the ranking keeps, in coordinates; "none" when it cannot tell.
std::vector<std::string> kept_moves(TbRootRank *rank) {
  move list[MAX_MOVES];
  int n = int(gen_moves(&Game, list) - list);
  int k = tb_rank_root(&Game, list, n, true, rank);
  if (k < 0) return {"none"};
  std::vector<std::string> out;
  for (int i = 0; i < k; i++) {
    char text[6];
    move_to_string(list[i], text);
    out.push_back(text);
  }
  return out;
}

struct RepeatCase {
  const char *fen, *line;
  const char *move;  // a winning move of the root
  bool kept;
};

void check(const RepeatCase &c) {
  SCOPED_TRACE(std::string(c.fen) + " moves " + c.line + ": " + c.move);
  set_up(c.fen, c.line);
  TbRootRank rank;
  std::vector<std::string> kept = kept_moves(&rank);
  EXPECT_EQ(rank.result, TB_WIN);
  EXPECT_EQ(std::find(kept.begin(), kept.end(), c.move) != kept.end(), c.kept)
      << ::testing::PrintToString(kept);
}

class TablebaseRoot : public ::testing::Test {
 protected:
  void TearDown() override { tb_close(); }
};

// Rook against king, the game not yet repeating: after Kf2 Ka3 Ke2 Ka2
// the king's step back to f2 would bring back the position after the first
// move; after Kf2 Ka3 Ke2 Kb3 it would let Ka3 bring one back. Other wins
// are there, and are kept.
TEST_F(TablebaseRoot, AWinDoesNotRepeatAPositionOfTheGame) {
  tb_test::open_output(tb_test::fixture_folder());
  const char *krk = "8/8/8/8/8/8/k7/6KR w - - 0 1";
  const RepeatCase cases[] = {
      {krk, "", "g1f2", true},
      {krk, "g1f2 a2a3 f2e2 a3a2", "e2f2", false},
      {krk, "g1f2 a2a3 f2e2 a3a2", "h1h3", true},
      {krk, "g1f2 a2a3 f2e2 a3b3", "e2f2", false},
      {krk, "g1f2 a2a3 f2e2 a3b3", "h1h3", true},
  };
  for (const RepeatCase &c : cases) check(c);
}

// The distances of the moves the ranking keeps, and the least of every
// winning move's.
void kept_distances(std::vector<int> *kept, int *nearest) {
  move list[MAX_MOVES];
  int n = int(gen_moves(&Game, list) - list);
  TbRootRank rank;
  int k = tb_rank_root(&Game, list, n, true, &rank);
  ASSERT_GT(k, 0);
  ASSERT_EQ(rank.result, TB_WIN);
  *nearest = 1000;
  for (int i = 0; i < n; i++) {
    int dist;
    ASSERT_TRUE(tb_move_distance(&Game, list[i], &dist));
    if (dist > 0) *nearest = std::min(*nearest, dist);
    if (i < k) kept->push_back(dist);
  }
}

// Once a position has come back, the winning side keeps to the moves that
// bring the next capture or pawn move nearest: from there on each position
// is nearer the end than the last, and none can come a third time.
TEST_F(TablebaseRoot, OnceTheGameRepeatsTheNearestWinsAreKept) {
  tb_test::open_output(tb_test::fixture_folder());
  const char *krk = "8/8/8/8/8/8/k7/6KR w - - 0 1";
  const struct {
    const char *line;
    bool repeated;
  } cases[] = {
      {"", false},
      {"g1f2 a2a3 f2e2 a3a2", false},
      {"g1f2 a2a3 f2g1 a3a2", true},
      {"h1h3 a2b2 h3h1 b2a2", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    set_up(krk, c.line);
    std::vector<int> kept;
    int nearest;
    kept_distances(&kept, &nearest);
    bool all_nearest = true;
    for (int d : kept) all_nearest &= d == nearest;
    EXPECT_EQ(all_nearest, c.repeated) << ::testing::PrintToString(kept);
  }
}

// Plays plies quiet moves on Game, drawn by a fixed generator among those
// that bring back no position, White's keeping the win, and leave a reply:
// a game as long as wanted whose every ply is on the board. False when it
// runs into a corner (the caller tries another seed).
bool play_on(int plies, unsigned seed) {
  std::mt19937 rng(seed);
  for (int p = 0; p < plies; p++) {
    move list[MAX_MOVES], fresh[MAX_MOVES];
    move *end = gen_moves(&Game, list);
    int n = 0;
    for (move *m = list; m < end; m++) {
      if (Game.piece_on[m->tsq] != NO_PIECE) continue;
      play(&Game, *m);
      move replies[MAX_MOVES];
      int wdl = 0;
      if (!repeats_earlier(&Game) && gen_moves(&Game, replies) != replies &&
          (Game.turn == WHITE || (tb_probe_wdl(&Game, &wdl) && wdl == -2)))
        fresh[n++] = *m;
      undo(&Game);
    }
    if (n == 0) return false;
    play(&Game, fresh[rng() % n]);
  }
  return true;
}

// Rook against king: the search may take its time while the count leaves
// room, but every move kept leaves the next capture or pawn move due by
// count 90, and when that cannot be, as near as it can be; a count the
// engine was not shown (a FEN's clock) keeps it to the nearest at once.
TEST_F(TablebaseRoot, AWinMakesProgressBeforeTheCountRunsShort) {
  tb_test::open_output(tb_test::fixture_folder());
  const struct {
    const char *fen;
    int plies;       // played on the board after it
    bool has_slow;   // some kept move is not among the nearest
  } cases[] = {
      {"8/8/8/8/8/8/k7/6KR w - - 0 1", 0, true},    // count 0, the nearest 17 away
      {"8/8/8/8/8/8/k7/6KR w - - 0 1", 40, true},   // 40 and 17
      {"8/8/8/8/8/8/k7/6KR w - - 0 1", 64, true},   // 64 and 15: room still
      {"8/8/8/8/8/8/k7/6KR w - - 0 1", 72, false},  // 72 and 23: none
      {"8/8/8/8/8/8/k7/6KR w - - 40 1", 0, false},  // 40 plies not shown
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " and " + std::to_string(c.plies) + " plies");
    bool played = false;
    for (unsigned seed = 1; !played && seed < 100; seed++) {
      set_up(c.fen, "");
      Game.fen_clock = fen_clock_of(c.fen);
      played = play_on(c.plies, seed);
    }
    ASSERT_TRUE(played);
    const int count = game_rule50(&Game);
    std::vector<int> kept;
    int nearest;
    kept_distances(&kept, &nearest);
    bool slow = false;
    for (int d : kept) {
      EXPECT_LE(count + d, std::max(90, count + nearest));
      slow |= d > nearest;
    }
    EXPECT_EQ(slow, c.has_slow) << ::testing::PrintToString(kept);
  }
}

// The rook and king against knight of a game where the engine let the
// defender claim a repetition: the game repeating, the rook's step back is
// left out for the nearest win (the knight taken); after Kb5 the only
// winning move at the start comes back, and is kept, since every winning
// move does.
TEST_F(TablebaseRoot, WhenEveryWinRepeatsTheyAreAllKept) {
  std::string folder = tb_test::shared_folder();
  if (folder.empty()) GTEST_SKIP() << tb_test::shared_folder_missing();
  tb_test::open_output(folder);
  const char *krkn = "8/K7/8/6r1/k1N5/8/8/8 b - - 0 1";
  const RepeatCase cases[] = {
      {krkn, "a4b5 a7b8 g5g6 b8a8 g6g5 a8b8", "g5g6", false},
      {krkn, "a4b5 a7b8 g5g6 b8a8 g6g5 a8b8", "b5c4", true},
      {krkn, "a4b5 c4d2 b5a4 d2c4", "a4b5", true},
  };
  for (const RepeatCase &c : cases) check(c);
}

}  // namespace
