// The validity test for moves from elsewhere: it must accept exactly the
// moves gen_moves lists.
#include "movegen_helpers.h"

using namespace mg_test;

namespace {

// Every one of the 65536 codes (any squares, any promotion field, either ep
// value) is accepted exactly when it is in the legal list.
::testing::AssertionResult agrees_with_generator(const Board *b) {
  std::vector<bool> legal(1 << 16);
  for (move m : legal_moves(b)) legal[move_code(m)] = true;
  for (uint32_t c = 0; c < (1u << 16); c++) {
    const move m = code_move(uint16_t(c));
    if (move_ok(b, m) != legal[c]) {
      char fen[82];
      write_fen(b, fen);
      return ::testing::AssertionFailure()
             << fen << ": move_ok says " << move_ok(b, m) << " for " << text(m) << " (code " << c
             << ", promotion " << int(m.promotion) << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(MoveOk, AgreesWithTheGeneratorOnEveryCode) {
  std::mt19937 rng(20240611);
  int in_check = 0, with_ep = 0;
  int castlings = 0;
  for (const Start &s : all_starts()) {
    ASSERT_TRUE(load(s.fen, s.chess960));
    for (int ply = 0; ply < 40; ply++) {
      ASSERT_TRUE(agrees_with_generator(&board()));
      in_check += board().st->checkers != 0;
      with_ep += board().st->epsq != NO_SQUARE;
      move list[MAX_MOVES];
      castlings += int(gen_castling(&board(), list) - list) * s.chess960;
      if (!random_step(rng)) break;
    }
  }
  // The sample must cover the evasion path, en passant and Chess960 castling.
  EXPECT_GT(in_check, 10);
  EXPECT_GT(with_ep, 10);
  EXPECT_GT(castlings, 10);
}

TEST(MoveOk, NamedCases) {
  struct Case {
    const char *fen;
    move m;
    bool ok;
  } cases[] = {
      // NoMove is a1a1: a1 is empty, or our piece stands on its own destination.
      {StartFen, NoMove, false},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", NoMove, false},
      // Promotion codes must match the last rank.
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", make_move(A7, A8), false},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", make_move(A7, A8, KNIGHT), true},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", make_move(A7, A8, PAWN), false},
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", make_move(A7, A8, KING), false},
      {StartFen, make_move(E2, E3, QUEEN), false},
      {StartFen, make_move(E2, E3, PAWN), false},
      {StartFen, make_move(G1, F3, KNIGHT), false},
      // Double pushes need the start rank and an empty square on the way.
      {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", make_move(E2, E4), false},
      {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", make_move(E2, E4), true},
      {"4k3/8/8/8/8/4P3/8/4K3 w - - 0 1", make_move(E3, E5), false},
      // Pawn captures need a victim and must not wrap around the board.
      {"4k3/8/8/8/8/8/P6p/4K3 w - - 0 1", make_move(A2, H2), false},
      {"4k3/8/8/8/8/7p/P7/4K3 w - - 0 1", make_move(A2, H3), false},
      {StartFen, make_move(E2, D3), false},
      // En passant that would expose the king along the rank.
      {"4k3/8/8/K2pP2r/8/8/8/8 w - d6 0 1", make_move(E5, D6, NO_PIECE, 1), false},
      {"4k3/8/7r/K2pP3/8/8/8/8 w - d6 0 1", make_move(E5, D6, NO_PIECE, 1), true},
      {"4k3/8/8/K2pP2r/8/8/8/8 w - d6 0 1", make_move(E5, D6), false},
      {"4k3/8/7r/K2pP3/8/8/8/8 w - d6 0 1", make_move(E5, D6), false},
      // The ep bit is only for a capture onto the en-passant square.
      {"4k3/8/7r/K2pP3/8/8/8/8 w - d6 0 1", make_move(E5, E6, NO_PIECE, 1), false},
      {"4k3/8/8/K7/8/8/4P3/8 w - - 0 1", make_move(E2, E4, NO_PIECE, 1), false},
      // Pinned pieces keep to the pin line; a pinned knight never moves.
      {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", make_move(E2, E8), true},
      {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", make_move(E2, E5), true},
      {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", make_move(E2, D2), false},
      {"4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", make_move(E2, C3), false},
      {"4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", make_move(E2, E4), false},
      // In check only the answers to the check count.
      {"4r1k1/8/8/8/8/8/8/R3K3 w - - 0 1", make_move(A1, A2), false},
      {"4r1k1/8/8/8/8/8/8/R3K3 w - - 0 1", make_move(A1, E1), false},
      {"4r1k1/8/8/8/R7/8/8/4K3 w - - 0 1", make_move(A4, E4), true},
      {"4r1k1/8/8/8/8/8/8/R3K3 w Q - 0 1", make_move(E1, C1), false},
      // Castling: the king's squares must be safe, b1 may be attacked.
      {"4k3/8/8/8/8/8/3r4/R3K2R w KQ - 0 1", make_move(E1, C1), false},
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", make_move(E1, C1), true},
      {"4k3/8/8/8/8/8/6r1/R3K2R w KQ - 0 1", make_move(E1, G1), false},
      {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", make_move(E1, G1), false},
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", make_move(E1, C1), false},
      // Kings never step onto attacked squares or next to the other king.
      {"8/8/8/8/8/3k4/8/4K3 w - - 0 1", make_move(E1, E2), false},
      {"8/8/8/8/8/3k4/8/4K3 w - - 0 1", make_move(E1, F2), true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + text(c.m));
    ASSERT_TRUE(load(c.fen));
    EXPECT_EQ(move_ok(&board(), c.m), c.ok);
    std::vector<move> legal = legal_moves(&board());
    EXPECT_EQ(std::find(legal.begin(), legal.end(), c.m) != legal.end(), c.ok);
  }
}

}  // namespace
