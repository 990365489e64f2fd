// Network files for the tests: random weights that reach the format's
// bounds, and a file written from bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eval/nnue_writer.h"

namespace qf_test {

// A network of random weights from seed, filled up to the format's bounds
// (so accumulators and sums reach the limits they may reach).
NnueFileSpec random_net(uint64_t seed, int hidden, int buckets, int activation);
// Writes bytes to path; false when it cannot.
bool write_file(const std::string &path, const std::vector<uint8_t> &bytes);

}  // namespace qf_test
