// The node total of "quillfeint bench" on every build: it fingerprints the
// search and the evaluation. A change that is not meant to alter them must
// leave it as it is; one that does updates this constant and the README's
// "Bench signature" together (Bench.ReadmeStatesTheSignature holds them to
// each other).
#pragma once

#include <cstdint>

namespace qf_test {

constexpr uint64_t BenchSignature = 8896714;
// The same with "bench nnue": the search with the built-in network. It
// changes with nets/default.qfnn and with the selective search that searches
// with a network; tools/record_nnue_signature.sh rewrites it
// and the README's "NNUE bench signature" together.
constexpr uint64_t NnueBenchSignature = 1307573;

}  // namespace qf_test
