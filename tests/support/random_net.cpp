/*
 * Fills a network description with seeded random weights kept within bounds that stop the sums
 * from overflowing, and writes byte buffers to files. The draws share one generator, so reordering
 * the loops changes the network a seed gives.
 */
#include "support/random_net.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace qf_test {

NnueFileSpec random_net(uint64_t seed, int hidden, int buckets, int activation, const NnueKingLayout *kings) {
  std::mt19937_64 rng(seed);
  auto uniform = [&rng](int lo, int hi) { return int(std::uniform_int_distribution<int>(lo, hi)(rng)); };
  NnueFileSpec n;
  n.hidden = hidden;
  n.buckets = buckets;
  n.activation = activation;
  n.qa = activation ? 127 : 255;
  n.qb = 64;
  n.scale = 400;
  if (kings) {
    n.version = 2;
    n.king_buckets = uint32_t(kings->buckets);
    std::copy(kings->map, kings->map + 32, n.king_map);
  }
  // |bias| + 32 * max |weight| <= 32767 for every accumulator.
  constexpr int MaxWeight = 1000, MaxBias = 32767 - 32 * MaxWeight;
  // One block of 768 rows per king bucket, or a single block without a layout.
  n.ft_weight.resize(size_t(768) * (kings ? size_t(kings->buckets) : 1) * size_t(hidden));
  for (auto &w : n.ft_weight) w = int16_t(uniform(-MaxWeight, MaxWeight));
  n.ft_bias.resize(size_t(hidden));
  for (auto &b : n.ft_bias) b = int16_t(uniform(-MaxBias, MaxBias));
  // A * sum |w| < 2^31 per bucket, and |w| <= 127 when squared.
  const int64_t a = activation ? int64_t(n.qa) * n.qa : n.qa;
  // Example: with activation set and hidden 1024, a is 16129 and the limit is 65; with hidden 32
  // the quotient is 2080, so 127 applies.
  const int most = int(std::min<int64_t>(activation ? 127 : 32767, ((int64_t(1) << 31) - 1) / a / (2 * hidden)));
  n.out_weight.resize(size_t(buckets) * 2 * hidden);
  for (auto &w : n.out_weight) w = int16_t(uniform(-most, most));
  n.out_bias.resize(size_t(buckets));
  for (auto &b : n.out_bias) b = uniform(-100000, 100000);
  return n;
}

bool write_file(const std::string &path, const std::vector<uint8_t> &bytes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so the file is closed even after a short write; it also reports failures in
  // flushing buffered bytes.
  return std::fclose(f) == 0 && ok;
}

}  // namespace qf_test
