/*
 * Checks the bit scans, the counts, the printed diagram and the precomputed geometry tables,
 * mostly against square sets written out by hand. The hardware scan is compared with a second scan
 * built here, whose own table is first checked for known values and repeats. The geometry tests
 * read global tables without filling them, so initialisation must have run before they start. Only
 * the last test calls init_bitboard itself, to see that a repeated call leaves the tables alone.
 */
#include "bitboard/bitboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>

namespace {

// Repeated squares do no harm, since members are joined with OR. The cast widens the 1 before the
// shift, which squares above 31 need; a square must lie in 0..63.
bitboard set_of(std::initializer_list<int> squares) {
  bitboard b = 0;
  for (int s : squares) b |= bitboard(1) << s;
  return b;
}

// The multiply-and-lookup scan, the reference the hardware scan is checked
// against: the lowest member times the De Bruijn-like constant has a
// distinct top six bits for each of the 64 squares.
struct LookupScan {
  int table[64];
  LookupScan() {
    // Multiplying by 1 << i shifts the constant left by i, so the slot is the six bits that come
    // to the top: i = 7 brings up 000011, hence table[3] = 7.
    for (int i = 0; i < 64; i++) table[((bitboard(1) << i) * 0x0218A392CD3D5DBFull) >> 58] = i;
  }
  // b & (0 - b) keeps only the lowest member: 12 (bits 2 and 3) becomes 4, square 2. An empty set
  // reads slot 0 and so gives 0.
  int operator()(bitboard b) const { return table[((b & (0 - b)) * 0x0218A392CD3D5DBFull) >> 58]; }
};
const LookupScan Lookup;

TEST(BitScan, TableStartsAndEndsWithTheKnownValues) {
  const int first[8] = {0, 1, 2, 7, 3, 13, 8, 19};
  const int last[8] = {61, 22, 43, 51, 60, 42, 59, 58};
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(Lookup.table[i], first[i]) << i;
    EXPECT_EQ(Lookup.table[56 + i], last[i]) << 56 + i;
  }
  // 64 values, all in 0..63 and none repeated, mean every square has its own slot; a collision in
  // the constructor would leave some slot unwritten.
  bool seen[64] = {};
  for (int v : Lookup.table) {
    ASSERT_TRUE(v >= 0 && v < 64);
    EXPECT_FALSE(seen[v]) << v << " twice";
    seen[v] = true;
  }
}

// The hardware scan must give the square the multiply-and-lookup scan gives.
TEST(BitScan, FirstBitAgreesWithTheLookupScan) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; i++) {
    bitboard b = rng() & rng();
    // The first 64 rounds make each square the lowest member once, with bit 63 also set as a
    // higher member the scan must ignore.
    if (i < 64) b = bitboard(1) << i | (i ? bitboard(1) << 63 : 0);
    if (!b) continue;
    int lookup = Lookup(b);
    ASSERT_EQ(first_bit(b), lookup) << std::hex << b;
  }
}

// An empty set gives 0, just as a set holding only square 0 does, so a caller must test for
// emptiness first. next_bit must also leave the empty set empty.
TEST(BitScan, EmptySetEdgeCases) {
  EXPECT_EQ(first_bit(0), 0);
  bitboard b = 0;
  EXPECT_EQ(next_bit(&b), 0);
  EXPECT_EQ(b, 0u);
}

TEST(BitScan, NextBitVisitsMembersInIncreasingOrder) {
  bitboard b = set_of({A1, H1, D4, A8, H8});
  const int want[] = {A1, H1, D4, A8, H8};
  for (int s : want) EXPECT_EQ(next_bit(&b), s);
  EXPECT_EQ(b, 0u);
}

TEST(PopCount, BothCountsOnTheirEdges) {
  EXPECT_EQ(count_bit(0), 0);
  EXPECT_EQ(count_bit(~bitboard(0)), 64);
  EXPECT_EQ(count_bit_max15(0), 0);
  // Fifteen members, bits 40 to 54, are the largest set tried on count_bit_max15; nothing here
  // covers a fuller one.
  EXPECT_EQ(count_bit_max15(0x7FFFull << 40), 15);
  EXPECT_EQ(count_bit_max15(set_of({A1, C3, E5, G7, H8})), 5);
}

TEST(Print, BitboardDiagramOfA1) {
  testing::internal::CaptureStdout();
  print_bitboard(Bit[A1]);
  std::string out = testing::internal::GetCapturedStdout();
  std::string want;
  // The eighth rank is printed first, so a1 comes at the start of the last line, after seven empty
  // ones.
  for (int i = 0; i < 7; i++) want += " . . . . . . . .\n";
  want += " X . . . . . . .\n";
  EXPECT_EQ(out, want);
}

// Between leaves out the first square but includes the second; Direction runs on through the
// second to the board's edge. Both depend on the order of the pair, and both are empty for equal
// or unaligned squares.
TEST(Geometry, BetweenAndDirection) {
  struct Case {
    int a, b;
    bitboard between, direction;
  } cases[] = {
      {A1, H8, set_of({B2, C3, D4, E5, F6, G7, H8}), set_of({B2, C3, D4, E5, F6, G7, H8})},
      {H8, A1, set_of({G7, F6, E5, D4, C3, B2, A1}), set_of({G7, F6, E5, D4, C3, B2, A1})},
      {A1, B3, 0, 0},
      {E4, E5, set_of({E5}), set_of({E5, E6, E7, E8})},
      {A1, C3, set_of({B2, C3}), set_of({B2, C3, D4, E5, F6, G7, H8})},
      {C3, A1, set_of({B2, A1}), set_of({B2, A1})},
      {D4, D4, 0, 0},
      {H1, A1, set_of({G1, F1, E1, D1, C1, B1, A1}), set_of({G1, F1, E1, D1, C1, B1, A1})},
      {B7, A8, set_of({A8}), set_of({A8})},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Between[c.a][c.b], c.between) << c.a << "-" << c.b;
    EXPECT_EQ(Direction[c.a][c.b], c.direction) << c.a << "-" << c.b;
  }
}

// The distance is the larger of the file and rank differences: e4 to f6 is 1 file and 2 ranks, so
// 2.
TEST(Geometry, KingDistance) {
  EXPECT_EQ(KingDistance[A1][H8], 7);
  EXPECT_EQ(KingDistance[E4][F6], 2);
  EXPECT_EQ(KingDistance[E4][E4], 0);
  EXPECT_EQ(KingDistance[A8][H1], 7);
}

// Edge and corner squares show that no step wraps round to the opposite side of the board.
TEST(Geometry, LeaperAttacks) {
  struct Case {
    const char *name;
    bitboard got, want;
  } cases[] = {
      {"K a1", KAttacks[A1], set_of({B1, A2, B2})},
      {"K e4", KAttacks[E4], set_of({D3, E3, F3, D4, F4, D5, E5, F5})},
      {"K h8", KAttacks[H8], set_of({G8, G7, H7})},
      {"N a1", NAttacks[A1], set_of({B3, C2})},
      {"N h8", NAttacks[H8], set_of({G6, F7})},
      {"N b7", NAttacks[B7], set_of({D8, D6, C5, A5})},
      {"N g2", NAttacks[G2], set_of({E1, E3, F4, H4})},
      {"P w e4", PAttacks[WHITE][E4], set_of({D5, F5})},
      {"P w a2", PAttacks[WHITE][A2], set_of({B3})},
      {"P w h2", PAttacks[WHITE][H2], set_of({G3})},
      {"P w e8", PAttacks[WHITE][E8], 0},
      {"P b e1", PAttacks[BLACK][E1], 0},
      {"P b e5", PAttacks[BLACK][E5], set_of({D4, F4})},
      {"P b h7", PAttacks[BLACK][H7], set_of({G6})},
  };
  for (const Case &c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

// The PawnsAttacking rows hold the squares from which an enemy pawn attacks a neighbour of the
// given square. For a1, b2 is absent because a black pawn there attacks only a1 and c1.
TEST(Geometry, PawnMasksAndShield) {
  struct Case {
    const char *name;
    bitboard got, want;
  } cases[] = {
      {"Shield w g1", Shield[WHITE][G1], set_of({F2, G2, H2})},
      {"Shield w a8", Shield[WHITE][A8], 0},
      {"Shield b g8", Shield[BLACK][G8], set_of({F7, G7, H7})},
      {"Shield w a1", Shield[WHITE][A1], set_of({A2, B2})},
      {"InFront w 7", InFront[WHITE][7], 0},
      {"InFront b 0", InFront[BLACK][0], 0},
      {"InFront w 5", InFront[WHITE][5], Rank[6] | Rank[7]},
      {"Passed w e8", PassedPawnMask[WHITE][E8], 0},
      {"Passed w a6", PassedPawnMask[WHITE][A6], set_of({A7, B7, A8, B8})},
      {"Passed b d3", PassedPawnMask[BLACK][D3], set_of({C2, D2, E2, C1, D1, E1})},
      {"Span w h6", PawnSpanMask[WHITE][H6], set_of({G7, G8})},
      {"Front b c3", SquaresInFront[BLACK][C3], set_of({C2, C1})},
      {"Adjacent a", AdjacentFiles[0], File[1]},
      {"Adjacent h", AdjacentFiles[7], File[6]},
      {"Initial b", PInitialRank[BLACK], Rank[6]},
      {"Promotion w", PPromotionRank[WHITE], Rank[7]},
      {"PawnsAttacking w a1", PawnsAttacking[WHITE][A1], set_of({A2, C2, A3, B3, C3})},
      {"PawnsAttacking b h8", PawnsAttacking[BLACK][H8], set_of({F7, H7, F6, G6, H6})},
  };
  for (const Case &c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(Geometry, PseudoAttacksAreTheEmptyBoardSliderSets) {
  EXPECT_EQ(RPseudoAttacks[A1], (File[0] | Rank[0]) & ~Bit[A1]);
  // From d4 the four diagonals hold 4, 3, 3 and 3 squares, 13 without d4 itself.
  EXPECT_EQ(count_bit(BPseudoAttacks[D4]), 13);
  EXPECT_EQ(BPseudoAttacks[A1], set_of({B2, C3, D4, E5, F6, G7, H8}));
}

// The copies are taken before the call, so the tables must already be filled or the comparison
// fails. Only Between and NAttacks are compared.
TEST(Geometry, SecondInitialisationChangesNothing) {
  static bitboard between[64][64];
  std::memcpy(between, Between, sizeof between);
  bitboard knights[64];
  std::memcpy(knights, NAttacks, sizeof knights);
  init_bitboard();
  EXPECT_EQ(std::memcmp(between, Between, sizeof between), 0);
  EXPECT_EQ(std::memcmp(knights, NAttacks, sizeof knights), 0);
  EXPECT_TRUE(BitboardInitialized);
}

}  // namespace
