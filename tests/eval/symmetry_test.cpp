// A position and its colour-mirrored twin (ranks reversed, colours and side
// to move swapped) evaluate alike, term by term with the colours exchanged.
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <sstream>
#include <string>

#include "eval_support.h"
#include "movegen/movegen.h"

namespace {

Board Game;  // the playout board; the mirror goes to the shared test board

PhaseScore swapped(const PhaseScore &s) { return PhaseScore{{s.op[BLACK], s.op[WHITE]}, {s.eg[BLACK], s.eg[WHITE]}}; }

TEST(Symmetry, MirrorFenHelper) {
  EXPECT_EQ(mirror_fen("r3k2r/8/8/3pP3/8/8/8/R3K3 w Qkq d6 0 1"), "r3k3/8/8/8/3Pp3/8/8/R3K2R b KQq d3 0 1");
}

TEST(Symmetry, RandomPlayoutsEvaluateAsTheirMirrors) {
  init_eval_tables();
  void (*const terms_fns[])(const Board *, PhaseScore *) = {pawn_terms, eval_pieces, eval_mobility, eval_hanging,
                                                             eval_safety};
  std::mt19937 rng(20240607);
  int checked = 0;
  for (int game = 0; game < 12; game++) {
    ASSERT_TRUE(load_fen(&Game, StartFen));
    for (int ply = 0; ply < 300; ply++) {
      move list[MAX_MOVES];
      // No moves means the game is over; stopping here also keeps the modulo below from dividing
      // by zero.
      int n = int(gen_moves(&Game, list) - list);
      if (n == 0) break;
      play(&Game, list[rng() % n]);
      // Checks plies 3, 7, 11 and so on, at most 75 positions a game.
      if (ply % 4 != 3) continue;
      char fen[82];
      write_fen(&Game, fen);
      const std::string twin = mirror_fen(fen);
      const int value = eval_of(&Game), drawish = is_drawish(&Game);
      std::string own_terms[5];
      for (int t = 0; t < 5; t++) {
        PhaseScore s{};
        terms_fns[t](&Game, &s);
        own_terms[t] = terms(swapped(s));
      }
      const Board *m = load(twin.c_str());
      // The value is from the side to move's view, so the twin's must match without a change of
      // sign.
      ASSERT_EQ(eval_of(m), value) << fen << "  vs  " << twin;
      ASSERT_EQ(is_drawish(m), drawish) << fen;
      for (int t = 0; t < 5; t++) ASSERT_EQ(term(terms_fns[t], m), own_terms[t]) << "term " << t << ": " << fen;
      checked++;
    }
  }
  // Guards against playouts ending so early that few positions are compared; 12 games can give at
  // most 900.
  EXPECT_GT(checked, 300);
}

}  // namespace
