// Network files for the tests: random weights that reach the format's
// bounds, and a file written from bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eval/nnue_king.h"
#include "eval/nnue_writer.h"

namespace qf_test {

// A network of random weights from seed, filled up to the format's bounds
// (so accumulators and sums reach the limits they may reach); a version 2
// network of the king layout's buckets and map when kings is not null.
NnueFileSpec random_net(uint64_t seed, int hidden, int buckets, int activation,
                        const NnueKingLayout *kings = nullptr);
// Writes bytes to path; false when it cannot.
bool write_file(const std::string &path, const std::vector<uint8_t> &bytes);

}  // namespace qf_test
