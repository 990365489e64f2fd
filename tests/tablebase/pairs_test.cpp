// The compressed values read from bytes built here: a sound header decodes
// every value, and a header or index that lies is refused or gives -1,
// never a read outside the bytes or a loop without end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tablebase/pairs.h"

namespace {

// A symbol as three bytes: two 12-bit halves; a value has 0xfff on the right.
void put_pair(std::vector<uint8_t> *out, uint32_t a, uint32_t b) {
  out->push_back(uint8_t(a));
  out->push_back(uint8_t(a >> 8 | (b & 15) << 4));
  out->push_back(uint8_t(b >> 4));
}
void put_value(std::vector<uint8_t> *out, uint32_t v) { put_pair(out, v, 0xfff); }

struct Symbol {
  bool is_value;
  uint32_t a, b;  // the value, or the two symbols
};

// A value table of one block: header, then the index, size and block parts
// as the file lays them out. Codes are all of length code_len (first symbol
// 0), so a code is the number of its symbol.
struct Built {
  std::vector<uint8_t> bytes;
  size_t header_end = 0;
  TbPairs pairs;
  const uint8_t *setup = nullptr;  // what setup_pairs returned
};

// Eight values, 1 1 3 3 1 3 1 3, written as symbols 0 2 1 2 0 1 with
// 0 = value 1, 1 = value 3, 2 = the pair (0, 1), two bits a code.
const std::vector<Symbol> Sound = {{true, 1, 0}, {true, 3, 0}, {false, 0, 1}};
const uint8_t SoundBlock[8] = {0x26, 0x10, 0, 0, 0, 0, 0, 0};
const int SoundValues[8] = {1, 1, 3, 3, 1, 3, 1, 3};

void build(Built *t, const std::vector<Symbol> &symbols, int min_len, int max_len,
           uint32_t index_block = 0, const uint8_t *block = SoundBlock) {
  std::vector<uint8_t> &o = t->bytes;
  o = {0, 3, 3, 0, 1, 0, 0, 0, uint8_t(max_len), uint8_t(min_len)};
  for (int l = min_len; l <= max_len; l++) o.insert(o.end(), {0, 0});
  o.push_back(uint8_t(symbols.size()));
  o.push_back(uint8_t(symbols.size() >> 8));
  for (const Symbol &s : symbols) s.is_value ? put_value(&o, s.a) : put_pair(&o, s.a, s.b);
  if (symbols.size() & 1) o.push_back(0);
  t->header_end = o.size();
  // The middle value (4) of the one index entry is at place 4 of its block.
  o.insert(o.end(), {uint8_t(index_block), uint8_t(index_block >> 8), uint8_t(index_block >> 16),
                     uint8_t(index_block >> 24), 4, 0});
  o.insert(o.end(), {7, 0});  // the block holds 8 values
  o.insert(o.end(), block, block + 8);
  o.insert(o.end(), 8, 0);  // what follows in a file: the decoder reads ahead
  TbPairsSizes sizes;
  const uint8_t *base = o.data(), *end = base + o.size();
  t->setup = setup_pairs(&t->pairs, base, end, 8, true, &sizes);
  if (!t->setup) return;
  EXPECT_EQ(sizes.index, 6u);
  EXPECT_EQ(sizes.sizes, 2u);
  EXPECT_EQ(sizes.data, 8u);
  t->pairs.block_index = base + t->header_end;
  t->pairs.block_sizes = t->pairs.block_index + 6;
  t->pairs.blocks_data = t->pairs.block_sizes + 2;
}

TEST(TablebasePairs, ASoundTableDecodesEveryValue) {
  Built t;
  build(&t, Sound, 2, 2);
  ASSERT_EQ(t.setup, t.bytes.data() + t.header_end);
  for (int i = 0; i < 8; i++) EXPECT_EQ(decode_value(t.pairs, uint64_t(i), false), SoundValues[i]) << i;
  EXPECT_EQ(decode_value(t.pairs, 8, false), -1);
}

// A chain of pairs k = (k + 1, last), last a value: symbol 0 stands for as
// many values as the chain is long, which the format allows up to 256.
std::vector<Symbol> chain(uint32_t n) {
  std::vector<Symbol> s;
  for (uint32_t k = 0; k + 1 < n; k++) s.push_back({false, k + 1, n - 1});
  s.push_back({true, 2, 0});
  return s;
}

TEST(TablebasePairs, HeadersThatLieAreRefused) {
  struct Case {
    const char *what;
    std::vector<Symbol> symbols;
    int min_len, max_len;
  } cases[] = {
      {"a pair of itself", {{true, 1, 0}, {true, 3, 0}, {false, 2, 1}}, 2, 2},
      {"a cycle of two pairs", {{true, 1, 0}, {true, 3, 0}, {false, 3, 1}, {false, 2, 0}}, 2, 2},
      {"a symbol beyond the table", {{true, 1, 0}, {true, 3, 0}, {false, 0, 7}}, 2, 2},
      {"a run of 257 values", chain(257), 2, 2},
      {"a chain as deep as 12 bits reach", chain(4095), 2, 2},
      {"codes longer than 32 bits", Sound, 2, 33},
  };
  for (const Case &c : cases) {
    Built t;
    build(&t, c.symbols, c.min_len, c.max_len);
    EXPECT_EQ(t.setup, nullptr) << c.what;
  }
}

TEST(TablebasePairs, TheLongestRunAndLongestCodesAreRead) {
  // 256 values under symbol 0 (code 00): the first block value's run covers
  // the whole table, every value the chain's last.
  Built t;
  build(&t, chain(256), 2, 2);
  ASSERT_NE(t.setup, nullptr);
  for (int i = 0; i < 8; i++) EXPECT_EQ(decode_value(t.pairs, uint64_t(i), false), 2) << i;

  // Codes of 32 bits: symbol k written as k in 32 bits, the sound values.
  const uint8_t wide[8] = {0, 0, 0, 0, 0, 0, 0, 2};
  Built w;
  build(&w, Sound, 32, 32, 0, wide);
  ASSERT_NE(w.setup, nullptr);
  EXPECT_EQ(decode_value(w.pairs, 0, false), 1);
  EXPECT_EQ(decode_value(w.pairs, 1, false), 1);
  EXPECT_EQ(decode_value(w.pairs, 2, false), 3);
}

// An index entry naming a block beyond the size table is damage, found
// before anything past the table is read.
TEST(TablebasePairs, AnIndexBeyondTheBlocksGivesNothing) {
  for (uint32_t block : {1u, 2u, 0x7fffffffu, 0xffffffffu}) {
    Built t;
    build(&t, Sound, 2, 2, block);
    ASSERT_NE(t.setup, nullptr);
    for (int i = 0; i < 8; i++) EXPECT_EQ(decode_value(t.pairs, uint64_t(i), false), -1) << block;
  }
}

}  // namespace
