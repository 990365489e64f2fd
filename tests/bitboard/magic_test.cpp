/*
 * Compares the magic tables and the rook_attack and bishop_attack lookups with slow reference code
 * that steps along rays one square at a time, and with fixed rows. The exhaustive lookup test
 * draws its occupancies from the tables' own masks, so it leans on the separate check of those
 * masks against the reference. When both fail, read the mask failure first.
 */
#include "bitboard/magic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "bitboard/bitboard.h"

namespace {

bitboard set_of(std::initializer_list<int> squares) {
  bitboard b = 0;
  for (int s : squares) b |= bitboard(1) << s;
  return b;
}

// Each pair is a rank step, then a file step; a square is rank * 8 + file.
const int RookSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
const int BishopSteps[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

// Reference: walk each ray to the first occupied square or the edge.
bitboard walk(int s, bitboard occ, const int (*steps)[2]) {
  bitboard a = 0;
  for (int d = 0; d < 4; d++)
    for (int r = s / 8 + steps[d][0], f = s % 8 + steps[d][1]; r >= 0 && r < 8 && f >= 0 && f < 8;
         r += steps[d][0], f += steps[d][1]) {
      // The square is added before the occupancy test, so the first blocker, of either colour,
      // belongs to the attack set. The walk starts one step away from s, so a bit on s itself has
      // no effect.
      a |= bitboard(1) << (r * 8 + f);
      if (occ >> (r * 8 + f) & 1) break;
    }
  return a;
}

// Relevant squares: every ray square except the last one before the edge.
bitboard reference_mask(int s, const int (*steps)[2]) {
  // The loop looks one step ahead and keeps a square only if the ray goes on past it. From A1 that
  // gives B1 to G1 and A2 to A7, 12 squares, which is the mask 0x000101010101017E in the fixed
  // rows.
  bitboard m = 0;
  for (int d = 0; d < 4; d++)
    for (int r = s / 8 + steps[d][0], f = s % 8 + steps[d][1];
         r + steps[d][0] >= 0 && r + steps[d][0] < 8 && f + steps[d][1] >= 0 && f + steps[d][1] < 8 &&
         r >= 0 && r < 8 && f >= 0 && f < 8;
         r += steps[d][0], f += steps[d][1])
      m |= bitboard(1) << (r * 8 + f);
  return m;
}

TEST(Magic, MasksFollowTheRays) {
  for (int s = 0; s < 64; s++) {
    EXPECT_EQ(magic_bb_r_mask[s], reference_mask(s, RookSteps)) << "rook " << s;
    EXPECT_EQ(magic_bb_b_mask[s], reference_mask(s, BishopSteps)) << "bishop " << s;
  }
}

TEST(Magic, FixedRowsOfTheTables) {
  struct Row {
    bool rook;
    int sq;
    bitboard mask;
    uint64_t magic;
    int shift;
  } rows[] = {
      {true, A1, 0x000101010101017Eull, 0x0080001020400080ull, 52},
      {true, B1, 0x000202020202027Cull, 0x0040001000200040ull, 53},
      {true, H1, 0x008080808080807Eull, 0x0080002040800100ull, 52},
      {true, D4, 0x0008080876080800ull, 0x0000080080100080ull, 54},
      {true, A8, 0x7E01010101010100ull, 0x00FFFCDDFCED714Aull, 53},
      {true, B8, 0x7C02020202020200ull, 0x007FFCDDFCED714Aull, 54},
      {true, C8, 0x7A04040404040400ull, 0x003FFFCDFFD88096ull, 54},
      {true, H8, 0x7E80808080808000ull, 0x0001FFFAABFAD1A2ull, 53},
      {false, A1, 0x0040201008040200ull, 0x0002020202020200ull, 58},
      {false, B1, 0x0000402010080400ull, 0x0002020202020000ull, 59},
      {false, D4, 0x0040221400142200ull, 0x0000404004010200ull, 55},
      {false, H8, 0x0040201008040200ull, 0x0002020202020200ull, 58},
  };
  for (const Row &r : rows) {
    const bitboard *mask = r.rook ? magic_bb_r_mask : magic_bb_b_mask;
    const uint64_t *magic = r.rook ? magic_bb_r_magics : magic_bb_b_magics;
    const int *shift = r.rook ? magic_bb_r_shift : magic_bb_b_shift;
    EXPECT_EQ(mask[r.sq], r.mask) << (r.rook ? "rook " : "bishop ") << r.sq;
    EXPECT_EQ(magic[r.sq], r.magic) << (r.rook ? "rook " : "bishop ") << r.sq;
    EXPECT_EQ(shift[r.sq], r.shift) << (r.rook ? "rook " : "bishop ") << r.sq;
  }
  // Only the four short-index rook squares have fewer index bits than mask squares.
  for (int s = 0; s < 64; s++) {
    // A8 has 12 mask squares but a shift of 53, which leaves 64 - 53 = 11 index bits, so some
    // occupancies must share an entry. That works only where they give the same attacks, which the
    // exhaustive lookup test checks.
    int short_by = (s == A8 || s == B8 || s == C8 || s == H8) ? 1 : 0;
    EXPECT_EQ(64 - magic_bb_r_shift[s], count_bit(magic_bb_r_mask[s]) - short_by) << s;
    EXPECT_EQ(64 - magic_bb_b_shift[s], count_bit(magic_bb_b_mask[s])) << s;
  }
}

// Every slice lies inside its database and no two slices overlap.
TEST(Magic, SlicesFitWithoutOverlap) {
  struct Db {
    bitboard *const *indices;
    const int *shift;
    const bitboard *begin;
    size_t size;
  } dbs[] = {{magic_bb_r_indices, magic_bb_r_shift, magic_bb_r_db, 102400},
             {magic_bb_b_indices, magic_bb_b_shift, magic_bb_b_db, 5248}};
  for (const Db &db : dbs) {
    std::vector<std::pair<size_t, size_t>> slices;
    for (int s = 0; s < 64; s++) {
      size_t start = size_t(db.indices[s] - db.begin), len = size_t(1) << (64 - db.shift[s]);
      ASSERT_LE(start + len, db.size) << s;
      slices.push_back({start, len});
    }
    // Once sorted by start, comparing neighbours is enough to rule out overlap. Gaps between
    // slices are allowed.
    std::sort(slices.begin(), slices.end());
    for (size_t i = 1; i < slices.size(); i++)
      EXPECT_LE(slices[i - 1].first + slices[i - 1].second, slices[i].first);
  }
}

// Covers every magic: each subset of each mask, with and without squares
// outside the mask (the piece's own square and the edges among them).
TEST(Magic, LookupsMatchRayWalkForEverySubsetOfEveryMask) {
  for (int s = 0; s < 64; s++) {
    const bitboard rm = magic_bb_r_mask[s], bm = magic_bb_b_mask[s];
    bitboard sub = 0;
    do {
      bitboard want = walk(s, sub, RookSteps);
      ASSERT_EQ(rook_attack(s, sub), want) << "rook " << s << std::hex << " occ " << sub;
      // The result must not change when the squares outside the mask are filled, since a ray ends
      // at the edge whether or not the edge square is occupied.
      ASSERT_EQ(rook_attack(s, sub | ~rm), want) << "rook " << s << std::hex << " occ " << sub;
      // Steps to the next subset of the mask: with mask 101 in binary, sub runs 000, 001, 100, 101
      // and back to 000. The do-while form lets the empty set be tested, and sub is 0 again for
      // the bishop loop.
      sub = (sub - rm) & rm;
    } while (sub);
    do {
      bitboard want = walk(s, sub, BishopSteps);
      ASSERT_EQ(bishop_attack(s, sub), want) << "bishop " << s << std::hex << " occ " << sub;
      ASSERT_EQ(bishop_attack(s, sub | ~bm), want) << "bishop " << s << std::hex << " occ " << sub;
      sub = (sub - bm) & bm;
    } while (sub);
  }
}

TEST(Magic, KnownAttackSets) {
  // File and rank together hold 15 squares, with A1 counted once; removing A1 leaves 14.
  EXPECT_EQ(rook_attack(A1, 0), (File[0] | Rank[0]) & ~Bit[A1]);
  EXPECT_EQ(count_bit(rook_attack(A1, 0)), 14);
  EXPECT_EQ(count_bit(bishop_attack(D4, 0)), 13);
  EXPECT_EQ(rook_attack(A1, set_of({A1, B1})), set_of({B1, A2, A3, A4, A5, A6, A7, A8}));
  EXPECT_EQ(rook_attack(A1, set_of({H1})), rook_attack(A1, 0));
  EXPECT_EQ(bishop_attack(H8, 0), set_of({G7, F6, E5, D4, C3, B2, A1}));
  EXPECT_EQ(bishop_attack(A1, set_of({D4})), set_of({B2, C3, D4}));
  EXPECT_EQ(rook_attack(E4, set_of({E2, E7, B4, G4})), set_of({E3, E2, E5, E6, E7, D4, C4, B4, F4, G4}));
}

}  // namespace
