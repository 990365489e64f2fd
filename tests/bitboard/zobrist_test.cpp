#include "bitboard/zobrist.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/types.h"

namespace {

// Values of the generator's 1st, 2nd, 64th, 65th, 768th ... 849th draws from
// its fixed seed: they pin the generator and the drawing order.
TEST(Zobrist, DrawingOrderFromTheFixedSeed) {
  EXPECT_EQ(zobrist[WHITE][PAWN][A1], 0xb3af069643735df1ull);
  EXPECT_EQ(zobrist[WHITE][PAWN][B1], 0x005e63420ffb787aull);
  EXPECT_EQ(zobrist[WHITE][PAWN][H8], 0x468ff00e1162a67full);
  EXPECT_EQ(zobrist[WHITE][KNIGHT][A1], 0x472451cf44ae7ad0ull);
  EXPECT_EQ(zobrist[BLACK][KING][H8], 0xbd22af388c9ceabfull);
  EXPECT_EQ(zobrist_turn, 0x5ab76916015f54e0ull);
  EXPECT_EQ(zobrist_castle[0], 0x20be580d2cbc7d8eull);
  EXPECT_EQ(zobrist_castle[15], 0xaaa6a9aa5766d950ull);
  EXPECT_EQ(zobrist_ep[0], 0xffc01cb2da4129baull);
  EXPECT_EQ(zobrist_ep[63], 0x883e3427a565d18dull);
}

TEST(Zobrist, SecondInitialisationChangesNothing) {
  static uint64_t pieces[2][6][64];
  std::memcpy(pieces, zobrist, sizeof pieces);
  uint64_t turn = zobrist_turn;
  init_zobrist();
  EXPECT_EQ(std::memcmp(pieces, zobrist, sizeof pieces), 0);
  EXPECT_EQ(turn, zobrist_turn);
}

}  // namespace
