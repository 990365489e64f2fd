#include "tablebase/pairs.h"

#include <cstddef>

namespace {

uint32_t read16(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t read32(const uint8_t *p) { return read16(p) | read16(p + 2) << 16; }
uint32_t read32be(const uint8_t *p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint64_t read64be(const uint8_t *p) { return uint64_t(read32be(p)) << 32 | read32be(p + 4); }

// The decoder keeps at least 33 bits of the stream ahead (it refills 32 at
// a time into 64): a longer code would be read with bits missing.
constexpr int MaxCodeLength = 32;

// Two 12-bit numbers share three bytes: 34 12 56 in hexadecimal gives 0x234 on the left and 0x561
// on the right.
uint32_t left_of(const uint8_t *w) { return (w[1] & 0xf) << 8 | w[0]; }
uint32_t right_of(const uint8_t *w) { return uint32_t(w[2]) << 4 | w[1] >> 4; }

// The runs of every symbol: a leaf stands for one value, a pair for its two
// symbols' values. Walked with a stack of its own, not by recursion: the
// file decides the depth, and the first probe may come on a search thread
// with little stack. False for a symbol beyond the list, a pair that comes
// back to itself (its decoding would never end) or a run longer than the
// format allows.
bool set_runs(TbPairs *d) {
  enum : uint8_t { Unseen, Open, Known };
  std::vector<uint8_t> state(d->symbols, Unseen);
  std::vector<uint32_t> stack;
  for (uint32_t root = 0; root < d->symbols; root++) {
    if (state[root] == Known) continue;
    stack.push_back(root);
    while (!stack.empty()) {
      uint32_t s = stack.back();
      if (state[s] == Known) {
        stack.pop_back();
        continue;
      }
      const uint8_t *w = d->pattern + 3 * s;
      if (right_of(w) == 0xfff) {
        d->run[s] = 0;
        state[s] = Known;
        stack.pop_back();
        continue;
      }
      uint32_t a = left_of(w), b = right_of(w);
      if (a >= d->symbols || b >= d->symbols) return false;
      if (state[s] == Unseen) {
        // Every open symbol lies on the path down to s: meeting one again
        // is a cycle.
        state[s] = Open;
        for (uint32_t c : {b, a}) {
          if (state[c] == Open) return false;
          if (state[c] == Unseen) stack.push_back(c);
        }
        continue;
      }
      unsigned run = unsigned(d->run[a]) + d->run[b] + 1;
      if (run > 255) return false;
      d->run[s] = uint8_t(run);
      state[s] = Known;
      stack.pop_back();
    }
  }
  return true;
}

}  // namespace

const uint8_t *setup_pairs(TbPairs *d, const uint8_t *p, const uint8_t *end, uint64_t values,
                           bool is_wdl, TbPairsSizes *sizes) {
  *d = TbPairs{};
  *sizes = TbPairsSizes{};
  d->file_end = end;
  d->values = values;
  if (end - p < 2) return nullptr;
  if (p[0] & 0x80) {
    d->constant = is_wdl ? p[1] : 0;
    return p + 2;
  }
  if (end - p < 12) return nullptr;
  d->block_bits = p[1];
  d->index_bits = p[2];
  d->blocks = read32(p + 4);
  d->size_entries = d->blocks + p[3];
  d->max_len = p[8];
  d->min_len = p[9];
  if (d->block_bits < 3 || d->block_bits > 30 || d->index_bits < 1 || d->index_bits > 62 ||
      d->min_len < 1 || d->max_len < d->min_len || d->max_len > MaxCodeLength ||
      d->size_entries < d->blocks)
    return nullptr;
  int lengths = d->max_len - d->min_len + 1;
  if (end - p < 12 + 2 * lengths) return nullptr;
  d->first_symbol = p + 10;
  d->symbols = read16(p + 10 + 2 * lengths);
  d->pattern = p + 12 + 2 * lengths;
  const size_t pattern_bytes = 3 * size_t(d->symbols) + (d->symbols & 1);
  if (d->symbols == 0 || size_t(end - d->pattern) < pattern_bytes) return nullptr;
  const uint8_t *next = d->pattern + pattern_bytes;

  d->run.assign(d->symbols, 0);
  if (!set_runs(d)) return nullptr;

  d->base.assign(lengths, 0);
  for (int i = lengths - 2; i >= 0; i--)
    d->base[i] = (d->base[i + 1] + read16(d->first_symbol + 2 * i) -
                  read16(d->first_symbol + 2 * i + 2)) / 2;
  for (int i = 0; i < lengths; i++) {
    int shift = 64 - (d->min_len + i);
    d->base[i] = shift >= 64 ? 0 : d->base[i] << shift;
  }

  uint64_t main_entries = (values + (uint64_t(1) << d->index_bits) - 1) >> d->index_bits;
  sizes->index = 6 * main_entries;
  sizes->sizes = 2 * uint64_t(d->size_entries);
  sizes->data = uint64_t(d->blocks) << d->block_bits;
  return next;
}

int decode_value(const TbPairs &d, uint64_t idx, bool wide) {
  if (idx >= d.values) return -1;
  if (d.constant >= 0) return d.constant;

  uint64_t main = idx >> d.index_bits;
  int64_t lit = int64_t(idx & ((uint64_t(1) << d.index_bits) - 1)) - (int64_t(1) << (d.index_bits - 1));
  const uint8_t *entry = d.block_index + 6 * main;
  int64_t block = read32(entry);
  lit += read16(entry + 4);
  // From the block of the middle value to the block of idx, never outside
  // the block sizes, so never longer than they are.
  if (block >= int64_t(d.size_entries)) return -1;
  while (lit < 0) {
    if (--block < 0) return -1;
    lit += read16(d.block_sizes + 2 * block) + 1;
  }
  for (;;) {
    if (block >= int64_t(d.size_entries)) return -1;
    int64_t in_block = read16(d.block_sizes + 2 * block);
    if (lit <= in_block) break;
    lit -= in_block + 1;
    block++;
  }
  if (block >= int64_t(d.blocks)) return -1;

  // Symbol by symbol through the block until the one holding value lit.
  const uint8_t *p = d.blocks_data + (uint64_t(block) << d.block_bits);
  if (d.file_end - p < 8) return -1;
  uint64_t code = read64be(p);
  p += 8;
  int free_bits = 0;  // bits of code already consumed since the last refill
  uint32_t sym;
  for (;;) {
    int l = d.min_len;
    while (code < d.base[l - d.min_len])
      if (++l > d.max_len) return -1;
    sym = read16(d.first_symbol + 2 * (l - d.min_len)) +
          uint32_t((code - d.base[l - d.min_len]) >> (64 - l));
    if (sym >= d.symbols) return -1;
    if (lit < int64_t(d.run[sym]) + 1) break;
    lit -= int64_t(d.run[sym]) + 1;
    code <<= l;
    free_bits += l;
    if (free_bits >= 32) {
      free_bits -= 32;
      if (d.file_end - p < 4) return -1;
      code |= uint64_t(read32be(p)) << free_bits;
      p += 4;
    }
  }
  // Down the symbol's pair tree to the value itself.
  while (d.run[sym]) {
    const uint8_t *w = d.pattern + 3 * sym;
    uint32_t a = left_of(w);
    if (lit < int64_t(d.run[a]) + 1) {
      sym = a;
    } else {
      lit -= int64_t(d.run[a]) + 1;
      sym = right_of(w);
    }
  }
  const uint8_t *w = d.pattern + 3 * sym;
  return wide ? int(left_of(w)) : int(w[0]);
}
