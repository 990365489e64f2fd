/*
 * Compares the hashes held in the position record with values rebuilt from the Zobrist tables. The
 * record's own key leaves out castling rights and the en passant square, which get_key mixes in,
 * so the tests load or play positions and look at the two keys side by side.
 */
#include <gtest/gtest.h>

#include "board/board.h"
#include "support/board_check.h"

namespace {

Board Bd, Be;  // large: kept out of the test stacks

TEST(Keys, StartPosition) {
  ASSERT_TRUE(load_fen(&Bd, StartFen));
  EXPECT_EQ(Bd.st->key, calc_key(&Bd));
  EXPECT_EQ(get_key(&Bd), Bd.st->key ^ zobrist_castle[15]);
  // The kpkey covers kings and pawns alone, so it can be rebuilt by hand from two kings and
  // sixteen pawns.
  uint64_t kp = zobrist[WHITE][KING][E1] ^ zobrist[BLACK][KING][E8];
  for (int f = 0; f < 8; f++) kp ^= zobrist[WHITE][PAWN][A2 + f] ^ zobrist[BLACK][PAWN][A7 + f];
  EXPECT_EQ(Bd.st->kpkey, kp);
  EXPECT_EQ(calc_kpkey(&Bd), kp);
}

TEST(Keys, DoublePushAddsTheEnPassantKey) {
  ASSERT_TRUE(load_fen(&Bd, StartFen));
  play(&Bd, make_move(E2, E4));
  EXPECT_EQ(get_key(&Bd), Bd.st->key ^ zobrist_castle[15] ^ zobrist_ep[E3]);
  ASSERT_TRUE(load_fen(&Be, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"));
  EXPECT_EQ(get_key(&Be), get_key(&Bd));
}

TEST(Keys, RightsAndEnPassantAreOnlyInTheFullKey) {
  struct Pair {
    const char *a, *b;
  } pairs[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "r3k2r/8/8/8/8/8/8/R3K2R w - -"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kq -", "r3k2r/8/8/8/8/8/8/R3K2R w Qk -"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "4k3/8/8/3pP3/8/8/8/4K3 w - -"},
  };
  for (const Pair &p : pairs) {
    ASSERT_TRUE(load_fen(&Bd, p.a));
    ASSERT_TRUE(load_fen(&Be, p.b));
    EXPECT_EQ(Bd.st->key, Be.st->key) << p.a;
    EXPECT_NE(get_key(&Bd), get_key(&Be)) << p.a;
  }
  // Having no rights at all still mixes in entry 0 of the castling table.
  ASSERT_TRUE(load_fen(&Bd, "4k3/8/8/8/8/8/8/4K3 w - -"));
  EXPECT_EQ(get_key(&Bd), Bd.st->key ^ zobrist_castle[0]);
}

}  // namespace
