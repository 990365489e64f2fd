// The king-and-pawn bitbase: known results, completeness, and its fingerprint.
#include <gtest/gtest.h>

#include <vector>

#include "eval/kpk.h"
#include "eval_support.h"

namespace {

// Fingerprint of the solved bitbase: counts of won and drawn positions (the
// rest are impossible) and a hash of the packed words.
constexpr int WON_POSITIONS = 111282, DRAWN_POSITIONS = 54394;
constexpr uint64_t BITBASE_HASH = 0x2f4919f397a6ffecull;

struct KpkCase {
  int wk, p, bk, m;  // white king, white pawn, black king, 0 White / 1 Black to move
  bool win;
};

const KpkCase KpkCases[] = {
    {D6, D5, D8, 0, true},  {D6, D5, D8, 1, true},   // opposition either way
    {D5, D4, D7, 0, false}, {D5, D4, D7, 1, true},   // who has to give way
    {A6, A5, A8, 0, false},                           // rook pawn, king in the corner
    {A8, A6, C8, 0, false}, {A8, A6, C8, 1, false},   // own king shut in on a8
    {A1, A2, H8, 0, true},                            // outside the square
    {H1, A2, D5, 0, false}, {H1, A2, C5, 0, false},   // caught
    {C1, C7, H2, 0, true},                            // promotes at once
};

TEST(KpkBitbase, KnownPositions) {
  init_eval_tables();
  for (const KpkCase &c : KpkCases)
    EXPECT_EQ(probe_kpk(c.wk, c.p, c.bk, c.m) != 0, c.win)
        << "wk " << c.wk << " p " << c.p << " bk " << c.bk << " m " << c.m;
}

TEST(KpkBitbase, EveryPositionDecidedAndPacked) {
  init_eval_tables();
  std::vector<uint8_t> v(KPK_SIZE);
  EXPECT_GT(kpk_solve(v.data()), 1);
  int won = 0, drawn = 0;
  for (int i = 0; i < KPK_SIZE; i++) {
    ASSERT_NE(v[i], kpk::UNDECIDED) << "index " << i;
    bool bit = (KPKBitbase[i / 32] >> (i % 32)) & 1;
    ASSERT_EQ(bit, v[i] == kpk::WIN) << "index " << i;
    won += v[i] == kpk::WIN;
    drawn += v[i] == kpk::DRAW;
  }
  // Any change in the rules or the iteration shows up here, on every build.
  EXPECT_EQ(won, WON_POSITIONS);
  EXPECT_EQ(drawn, DRAWN_POSITIONS);
}

TEST(KpkBitbase, SameBitsOnEveryBuild) {
  init_eval_tables();
  uint64_t h = 14695981039346656037ull;  // FNV-1a over the words
  for (uint32_t w : KPKBitbase) {
    for (int k = 0; k < 4; k++) {
      h ^= (w >> (8 * k)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
  EXPECT_EQ(h, BITBASE_HASH);
}

}  // namespace
