#include "search/tt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

class TTTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tt_free();
    TT.date = 0;
  }
  void TearDown() override { tt_free(); }
};

const move E2E4 = make_move(E2, E4);
const move G1F3 = make_move(G1, F3);

// Whether the table holds key.
bool held(uint64_t key) {
  TTEntry e;
  return tt_probe(key, &e);
}

// The entry of key; an all-zero one when the table does not hold it.
TTEntry entry(uint64_t key) {
  TTEntry e{};
  if (!tt_probe(key, &e)) e = TTEntry{};
  return e;
}

TEST_F(TTTest, SizeIsLargestPowerOfTwoOfEntriesThatFits) {
  struct {
    uint64_t bytes;
    uint64_t count;
  } cases[] = {
      {15, 0},
      {16, 1},
      {47, 2},
      {uint64_t(1) << 20, 65536},
      {uint64_t(32) << 20, 2097152},
      {uint64_t(100) << 20, 4194304},
      {(uint64_t(1) << 20) - 1, 32768},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_TRUE(tt_alloc(c.bytes));
    EXPECT_EQ(TT.count, c.count);
    EXPECT_EQ(TT.table == nullptr, c.count == 0);
  }
}

#if defined(__linux__)
// The share of the current table's pages that are in memory.
double resident_share() {
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  uintptr_t start = reinterpret_cast<uintptr_t>(TT.table) & ~(page - 1);
  uintptr_t end = reinterpret_cast<uintptr_t>(TT.table + TT.count);
  std::vector<unsigned char> in_core((end - start + page - 1) / page);
  if (mincore(reinterpret_cast<void *>(start), end - start, in_core.data()) != 0) return -1;
  size_t resident = 0;
  for (unsigned char c : in_core) resident += c & 1;
  return double(resident) / double(in_core.size());
}

// A table is in memory as soon as it is made, when it grows and when it
// shrinks, so that no search's clock pays for its first touch of a page.
// 512 MB is made resident by several threads, each its own part.
TEST_F(TTTest, TableIsResidentOnceAllocated) {
  for (int mb : {64, 1, 3, 512, 128, 16}) {
    SCOPED_TRACE(mb);
    ASSERT_TRUE(tt_alloc(uint64_t(mb) << 20));
    EXPECT_EQ(resident_share(), 1.0);
  }
}
#endif

TEST_F(TTTest, ZeroEntryTableIsNeverTouched) {
  tt_alloc(15);
  tt_write(0x1234, 5, 6, PV_NODE, 3, E2E4);
  EXPECT_FALSE(held(0x1234));
  EXPECT_FALSE(held(0));  // an empty slot would match key 0
  tt_clear();
  EXPECT_EQ(TT.table, nullptr);
}

TEST_F(TTTest, WriteStoresEveryFieldAndFindMatchesLow62Bits) {
  tt_alloc(1 << 20);
  TT.date = 7;
  const uint64_t key = 0x0123456789abcdefULL;
  tt_write(key, -250, 31, CUT_NODE, 9, G1F3);
  TTEntry e;
  ASSERT_TRUE(tt_probe(key, &e));
  EXPECT_EQ(e.key_type, (key & TT_KEY_MASK) | uint64_t(CUT_NODE) << 62);
  EXPECT_EQ(tt_type(&e), CUT_NODE);
  EXPECT_EQ(e.score, -250);
  EXPECT_EQ(e.eval, 31);
  EXPECT_EQ(e.best, G1F3);
  EXPECT_EQ(e.depth, 9);
  EXPECT_EQ(e.date, 7);
  // Bits 62 and 63 are not part of the stored key: the same position.
  TTEntry same;
  ASSERT_TRUE(tt_probe(key ^ (uint64_t(3) << 62), &same));
  EXPECT_EQ(std::memcmp(&same, &e, sizeof e), 0);
  // Same slot, other position.
  EXPECT_FALSE(held(key ^ (uint64_t(1) << 40)));
}

TEST_F(TTTest, SameSizeTwiceKeepsEntries) {
  tt_alloc(1 << 20);
  tt_write(42, 1, 2, PV_NODE, 4, E2E4);
  const TTSlot *before = TT.table;
  EXPECT_TRUE(tt_alloc(1 << 20));
  EXPECT_EQ(TT.table, before);
  EXPECT_TRUE(tt_alloc((1 << 20) + 15));  // rounds to the same count
  ASSERT_TRUE(held(42));
  EXPECT_EQ(entry(42).depth, 4);
}

TEST_F(TTTest, GrowingKeepsOldSlotsAndZeroesNewOnes) {
  tt_alloc(1 << 20);
  const uint64_t low = 0xabc00000 | 0x1234;                  // bit 16 clear
  const uint64_t high = 0xabc00000 | (1 << 16) | 0x5678;     // bit 16 set
  tt_write(low, 10, 0, PV_NODE, 5, E2E4);
  tt_write(high, 20, 0, PV_NODE, 5, G1F3);
  ASSERT_TRUE(tt_alloc(2 << 20));
  ASSERT_EQ(TT.count, 131072u);
  ASSERT_TRUE(held(low));
  EXPECT_EQ(entry(low).score, 10);
  EXPECT_FALSE(held(high));                         // its slot is now a new, empty one
  EXPECT_EQ(tt_read(&TT.table[0x5678]).score, 20);  // the old slot is still there
  static const TTSlot zero{};
  for (uint64_t i = 65536; i < TT.count; i++)
    ASSERT_EQ(memcmp(&TT.table[i], &zero, sizeof zero), 0) << "slot " << i;

  // Shrinking back keeps the entries that fall in the smaller table.
  tt_write(high, 30, 0, PV_NODE, 5, G1F3);
  ASSERT_TRUE(tt_alloc(1 << 20));
  ASSERT_TRUE(held(low));
  EXPECT_EQ(entry(low).score, 10);
  ASSERT_TRUE(held(high));  // the old write sits in the surviving half
  EXPECT_EQ(entry(high).score, 20);
}

TEST_F(TTTest, ClearEmptiesAndFreeReleases) {
  tt_alloc(1 << 20);
  tt_write(99, 1, 1, ALL_NODE, 2, E2E4);
  tt_clear();
  EXPECT_EQ(TT.count, 65536u);
  EXPECT_FALSE(held(99));
  tt_free();
  EXPECT_EQ(TT.count, 0u);
  EXPECT_EQ(TT.table, nullptr);
}

// A table large enough to be cleared by several threads, each its own part:
// entries at the ends of every part go.
TEST_F(TTTest, ClearEmptiesEveryPartOfALargeTable) {
  ASSERT_TRUE(tt_alloc(uint64_t(512) << 20));
  const uint64_t n = TT.count;
  const uint64_t slots[] = {0, n / 4 - 1, n / 4, n / 2 - 1, n / 2, n - 1};
  for (uint64_t s : slots) tt_write(s | uint64_t(1) << 40, 1, 1, PV_NODE, 3, E2E4);
  for (uint64_t s : slots) ASSERT_TRUE(held(s | uint64_t(1) << 40)) << "slot " << s;
  tt_clear();
  static const TTSlot zero{};
  for (uint64_t s : slots) EXPECT_EQ(memcmp(&TT.table[s], &zero, sizeof zero), 0) << "slot " << s;
}

TEST_F(TTTest, DateWrapsAndRefreshMarksCurrent) {
  TT.date = 255;
  tt_newsearch();
  EXPECT_EQ(TT.date, 0);
  tt_alloc(1 << 20);
  tt_write(5, 0, 0, PV_NODE, 1, E2E4);
  tt_newsearch();
  EXPECT_EQ(entry(5).date, 0);
  tt_refresh(5);
  EXPECT_EQ(entry(5).date, 1);
  tt_refresh(5 | uint64_t(1) << 40);  // another position of the slot: not marked
  tt_newsearch();
  tt_refresh(5 | uint64_t(1) << 40);
  EXPECT_EQ(entry(5).date, 1);
}

// An entry of the same position survives only when deeper and from the
// current search; any other position's entry is always replaced.
TEST_F(TTTest, ReplacementRule) {
  const uint64_t key = 0x777000;
  const uint64_t other = key | uint64_t(1) << 50;  // same slot
  struct {
    const char *what;
    uint64_t new_key;
    int new_depth;
    bool new_search;
    bool replaced;
  } cases[] = {
      {"shallower, same search", key, 3, false, false},
      {"shallower, next search", key, 3, true, true},
      {"equal depth, same search", key, 6, false, true},
      {"deeper, same search", key, 8, false, true},
      {"other position, shallower", other, 1, false, true},
      {"quiescence depth over a deep entry", key, -1, false, false},
  };
  tt_alloc(1 << 20);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    tt_clear();
    tt_write(key, 111, 0, CUT_NODE, 6, E2E4);
    if (c.new_search) tt_newsearch();
    tt_write(c.new_key, 222, 0, ALL_NODE, c.new_depth, G1F3);
    TTEntry e;
    ASSERT_TRUE(tt_probe(c.replaced ? c.new_key : key, &e));
    EXPECT_EQ(e.score, c.replaced ? 222 : 111);
    EXPECT_EQ(e.depth, c.replaced ? c.new_depth : 6);
    EXPECT_EQ(tt_type(&e), c.replaced ? ALL_NODE : CUT_NODE);
    EXPECT_EQ(e.date, TT.date);
  }
}

// A slot holding the halves of two writes of different positions (two
// threads writing it at once) is read as neither of them.
TEST_F(TTTest, SlotWithHalvesOfTwoWritesHoldsNeitherPosition) {
  tt_alloc(1 << 20);
  const uint64_t a = 0x1111000, b = a | uint64_t(1) << 45;  // same slot
  tt_write(a, 50, 1, PV_NODE, 7, E2E4);
  TTSlot first = TT.table[a & (TT.count - 1)];
  tt_write(b, -80, 2, CUT_NODE, 3, G1F3);
  TTSlot second = TT.table[a & (TT.count - 1)];
  for (TTSlot torn : {TTSlot{first.check, second.data}, TTSlot{second.check, first.data}}) {
    TT.table[a & (TT.count - 1)] = torn;
    EXPECT_FALSE(held(a));
    EXPECT_FALSE(held(b));
  }
  TT.table[a & (TT.count - 1)] = second;
  EXPECT_TRUE(held(b));
}

TEST(TTScore, MateScoresAreStoredRelativeToTheNode) {
  struct {
    int score, ply, stored;
  } to_tt[] = {
      {MATE - 10, 3, MATE - 7},
      {-(MATE - 10), 3, -(MATE - 7)},
      {29872, 2, 29874},
      {29871, 2, 29871},
      {-29872, 2, -29874},
      {-29871, 2, -29871},
      {150, 9, 150},
  };
  for (const auto &c : to_tt) {
    SCOPED_TRACE(testing::Message() << c.score << " at ply " << c.ply);
    EXPECT_EQ(score_to_tt(c.score, c.ply), c.stored);
    EXPECT_EQ(score_from_tt(c.stored, c.ply), c.score);  // same ply: unchanged
  }
  struct {
    int stored, ply, score;
  } from_tt[] = {
      {MATE - 7, 5, MATE - 12},
      {-(MATE - 7), 5, -(MATE - 12)},
      {29872, 1, 29871},
      {29871, 1, 29871},
      {-29872, 1, -29871},
      {-29871, 1, -29871},
  };
  for (const auto &c : from_tt) {
    SCOPED_TRACE(testing::Message() << c.stored << " read at ply " << c.ply);
    EXPECT_EQ(score_from_tt(c.stored, c.ply), c.score);
  }
}

TEST(TTCutoff, ByNodeTypeDepthAndMateScore) {
  struct {
    const char *what;
    int type, entry_depth, stored;
    bool is_pv;
    int depth, beta, ply;
    bool cuts;
  } cases[] = {
      // PV nodes take exact entries of enough depth only.
      {"pv: exact, deep enough", PV_NODE, 5, 40, true, 5, 100, 2, true},
      {"pv: exact, too shallow", PV_NODE, 4, 40, true, 5, 100, 2, false},
      {"pv: lower bound above beta", CUT_NODE, 9, 300, true, 5, 100, 2, false},
      {"pv: upper bound below beta", ALL_NODE, 9, -300, true, 5, 100, 2, false},
      {"pv: exact mate, too shallow", PV_NODE, 1, MATE - 50, true, 5, 100, 2, false},
      // Non-PV nodes take bounds that settle beta.
      {"non-pv: exact entry", PV_NODE, 9, 300, false, 5, 100, 2, false},
      {"non-pv: lower bound above beta", CUT_NODE, 5, 300, false, 5, 100, 2, true},
      {"non-pv: lower bound at beta", CUT_NODE, 5, 100, false, 5, 100, 2, true},
      {"non-pv: lower bound below beta", CUT_NODE, 5, 99, false, 5, 100, 2, false},
      {"non-pv: upper bound below beta", ALL_NODE, 5, 99, false, 5, 100, 2, true},
      {"non-pv: upper bound at beta", ALL_NODE, 5, 100, false, 5, 100, 2, false},
      {"non-pv: lower bound, too shallow", CUT_NODE, 4, 300, false, 5, 100, 2, false},
      {"non-pv: big score, not a mate, too shallow", CUT_NODE, 1, 29871, false, 5, 100, 0, false},
      // A mate score settles the question at any depth.
      {"non-pv: mate lower bound, shallow", CUT_NODE, 1, MATE - 50, false, 12, 100, 2, true},
      {"non-pv: mate lower bound, beta at its value", CUT_NODE, 1, MATE - 50, false, 12, MATE - 52, 2,
       true},
      {"non-pv: mate lower bound, beta above it", CUT_NODE, 1, MATE - 50, false, 12, MATE - 51, 2, false},
      {"non-pv: mated upper bound, shallow", ALL_NODE, 0, -(MATE - 50), false, 12, -100, 2, true},
      {"non-pv: mated upper bound, beta below it", ALL_NODE, 0, -(MATE - 50), false, 12, -(MATE - 20), 2,
       false},
      {"non-pv: mated lower bound, shallow", CUT_NODE, 0, -(MATE - 50), false, 12, -(MATE - 20), 2, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    TTEntry e{};
    e.key_type = 0x1234 | uint64_t(c.type) << 62;
    e.score = int16_t(c.stored);
    e.depth = int8_t(c.entry_depth);
    EXPECT_EQ(tt_cutoff(&e, c.is_pv, c.depth, c.beta, c.ply), c.cuts);
  }
}

}  // namespace
