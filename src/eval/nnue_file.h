// The network file (docs/network.md): its fields, the checks a file must
// pass, and the network it holds once accepted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "eval/nnue_king.h"

constexpr int NNUE_INPUTS = 768;  // input set 1: colour x kind x square, per view
constexpr int NNUE_HEADER_BYTES = 36;
// Version 2 adds the king bucket count and the bucket map of the king's half board.
constexpr int NNUE_HEADER_BYTES_V2 = NNUE_HEADER_BYTES + 4 + 32;
constexpr int NNUE_MIN_HIDDEN = 32;
constexpr int NNUE_MAX_HIDDEN = 1024;
constexpr int NNUE_MAX_BUCKETS = 8;
enum NnueActivation { NNUE_CLIPPED = 0, NNUE_SQUARED = 1 };

// The exact length of a file with h accumulators per view, n output buckets
// and k king buckets (0: a version 1 file, without them).
constexpr size_t nnue_file_bytes(size_t h, size_t n, size_t k = 0) {
  return (k ? NNUE_HEADER_BYTES_V2 + 2 * NNUE_INPUTS * k * h : NNUE_HEADER_BYTES + 2 * NNUE_INPUTS * h) + 2 * h +
         4 * n * h + 4 * n + 4;
}
// The longest of either version: 1024 accumulators with 2 king buckets.
constexpr size_t NNUE_MAX_FILE_BYTES =
    nnue_file_bytes(NNUE_MAX_HIDDEN, NNUE_MAX_BUCKETS, NNUE_MAX_KING_WEIGHTS / NNUE_MAX_HIDDEN);
static_assert(NNUE_MAX_FILE_BYTES >= nnue_file_bytes(NNUE_MAX_HIDDEN, NNUE_MAX_BUCKETS));

// An accepted network. The weight arrays sit in one 64-byte-aligned block,
// each starting on a 64-byte boundary (hidden is a multiple of 32):
//   ft_weight  [king buckets][768][hidden]  feature-major (one block of 768
//                                 in a version 1 network)
//   ft_bias    [hidden]
//   out_weight [buckets][2 * hidden]  side to move's half, then the other's
// king_buckets is 0 for a version 1 network (inputs as the board is, no
// mirroring); otherwise king_map is the file's map, and orientation its
// orientations worked out once (nnue_orientation).
// id is different for every network loaded in the process, so that an
// accumulator knows which network computed it.
struct NnueNet {
  int hidden, buckets, activation, qa, qb, scale;
  int king_buckets;
  uint8_t king_map[32];
  uint8_t orientation[2][64];  // nnue_orientation of each view's king on each square
  int16_t *ft_weight, *ft_bias, *out_weight;
  int32_t out_bias[NNUE_MAX_BUCKETS];
  uint32_t checksum;
  uint64_t id;
  std::unique_ptr<int16_t[], void (*)(int16_t *)> block{nullptr, nullptr};
};

// 64-byte-aligned arrays of n int16 values (zeroed), freed with nnue_free.
int16_t *nnue_alloc(size_t n);
void nnue_free(int16_t *p);

// FNV-1a, 32 bits, of n bytes.
uint32_t fnv1a(const uint8_t *bytes, size_t n);

// The network in the n bytes of a whole file, or null with *why saying what
// is wrong ("wrong checksum", ...). Every size is checked against n before a
// weight is read, and every bound of the format before the network is made.
std::unique_ptr<NnueNet> nnue_parse(const uint8_t *bytes, size_t n, std::string *why);
// The same for the file at path: a regular file only (opened without
// blocking, so a FIFO is refused, not waited on), at most the largest
// length the format allows.
std::unique_ptr<NnueNet> nnue_read_file(const char *path, std::string *why);

// The network built into the program (nets/default.qfnn at build time).
extern const uint8_t NnueDefaultBytes[];
extern const size_t NnueDefaultSize;
