// Network files for the tests and the tools: a network's fields and weights,
// written in the format of docs/network.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qf_test {

// Weights as the file lays them out: ft_weight [768][hidden], ft_bias
// [hidden], out_weight [buckets][2 * hidden], out_bias [buckets].
struct NetSpec {
  uint32_t version = 1, input_set = 1;
  int hidden = 32, buckets = 1, activation = 0, qa = 255, qb = 64, scale = 400;
  std::vector<int16_t> ft_weight, ft_bias, out_weight;
  std::vector<int32_t> out_bias;
};

// A network of random weights from seed, filled up to the format's bounds
// (so accumulators and sums reach the limits they may reach).
NetSpec random_net(uint64_t seed, int hidden, int buckets, int activation);
// The whole file: header, weights, checksum.
std::vector<uint8_t> net_bytes(const NetSpec &net);
// Writes bytes to path; false when it cannot.
bool write_file(const std::string &path, const std::vector<uint8_t> &bytes);

}  // namespace qf_test
