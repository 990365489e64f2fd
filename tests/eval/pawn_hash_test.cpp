// The pawn hash: shared slots for equal pawns and kings, never a slot of
// another key.
#include <gtest/gtest.h>

#include <cstring>

#include "eval/pawns.h"
#include "eval_support.h"

namespace {

// Same pawns and kings; the rook stands on a1 or behind the passed pawn.
const char *RookA1 = "6k1/5ppp/8/3P4/8/8/5PPP/R5K1 w - - 0 1";
const char *RookD1 = "6k1/5ppp/8/3P4/8/8/5PPP/3R2K1 w - - 0 1";

bool same_entry(const PawnEntry &a, const PawnEntry &b) {
  return a.key == b.key && a.op[0] == b.op[0] && a.op[1] == b.op[1] && a.eg[0] == b.eg[0] &&
         a.eg[1] == b.eg[1] && a.passers == b.passers;
}

TEST(PawnHash, SamePawnsAndKingsShareTheCachedPart) {
  const Board *b = load(RookA1);
  const uint64_t key = b->st->kpkey;
  EXPECT_EQ(term(pawn_terms, b), "W(43, 26) B(15, 0)");
  const PawnEntry filled = *pht_slot(test_pawns(), key);
  EXPECT_EQ(filled.key, key);
  EXPECT_EQ(filled.op[WHITE], 43);
  EXPECT_EQ(filled.eg[WHITE], 8);
  EXPECT_EQ(filled.op[BLACK], 15);
  EXPECT_EQ(filled.eg[BLACK], 0);
  EXPECT_EQ(filled.passers, Bit[D5]);

  // The rook behind the pawn changes only the uncached part (factor 5, not 3).
  b = load(RookD1);
  ASSERT_EQ(b->st->kpkey, key);
  EXPECT_EQ(term(pawn_terms, b), "W(43, 38) B(15, 0)");
  EXPECT_TRUE(same_entry(*pht_slot(test_pawns(), key), filled));

  // Filled from scratch by the second position, the slot is the same.
  pht_slot(test_pawns(), key)->key ^= 1;
  EXPECT_EQ(term(pawn_terms, b), "W(43, 38) B(15, 0)");
  EXPECT_TRUE(same_entry(*pht_slot(test_pawns(), key), filled));
}

TEST(PawnHash, ASlotOfAnotherKeyIsRebuilt) {
  Board *b = load("4k3/8/8/4P3/4P3/8/8/4K3 w - - 0 1");
  const std::string fresh = term(pawn_terms, b);

  // Fill the slot from another pawn structure, then give this position a key
  // that lands on the same slot but differs in its high bits.
  const Board *other = load(RookA1);
  const uint64_t other_key = other->st->kpkey;
  term(pawn_terms, other);
  b = load("4k3/8/8/4P3/4P3/8/8/4K3 w - - 0 1");
  b->st->kpkey = other_key ^ (1ull << 40);
  EXPECT_EQ(term(pawn_terms, b), fresh);
  EXPECT_EQ(pht_slot(test_pawns(), other_key)->key, other_key ^ (1ull << 40));

  EXPECT_EQ(term(pawn_terms, load(RookA1)), "W(43, 26) B(15, 0)");
}

TEST(PawnHash, PawnlessPositionsFillTheirKingSlot) {
  const Board *b = load("8/8/8/8/8/4k3/8/3K3R w - - 0 1");
  EXPECT_EQ(term(pawn_terms, b), "W(0, 0) B(0, 0)");
  EXPECT_EQ(pht_slot(test_pawns(), b->st->kpkey)->key, b->st->kpkey);
}

TEST(PawnHash, SecondInitKeepsTheTable) {
  const Board *b = load(RookA1);
  term(pawn_terms, b);
  PawnEntry before = *pht_slot(test_pawns(), b->st->kpkey);
  int distances[2][64];
  memcpy(distances, KingDistanceToSafety, sizeof distances);
  init_eval();
  EXPECT_TRUE(same_entry(*pht_slot(test_pawns(), b->st->kpkey), before));
  EXPECT_EQ(memcmp(distances, KingDistanceToSafety, sizeof distances), 0);
}

}  // namespace
