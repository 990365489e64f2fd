// Writing a network file (docs/network.md), beside its reader in
// nnue_file.h: for the trainer, the tool that made the stand-in network, and
// the tests. The engine itself writes no file.
#pragma once

#include <cstdint>
#include <vector>

// A network's fields and weights as the file lays them out: ft_weight
// [king buckets][768][hidden] (one block of 768 in version 1), ft_bias
// [hidden], out_weight [buckets][2 * hidden], out_bias [buckets]. A version
// 2 file has king_buckets and king_map (nnue_king.h) in its header.
struct NnueFileSpec {
  uint32_t version = 1, input_set = 1;
  int hidden = 32, buckets = 1, activation = 0, qa = 255, qb = 64, scale = 400;
  uint32_t king_buckets = 0;
  uint8_t king_map[32] = {};
  std::vector<int16_t> ft_weight, ft_bias, out_weight;
  std::vector<int32_t> out_bias;
};

// The whole file: header, weights, checksum. It writes what it is given,
// bounds broken and all (the tests make bad files with it): nnue_parse
// says whether the engine takes the bytes.
std::vector<uint8_t> nnue_encode(const NnueFileSpec &spec);
