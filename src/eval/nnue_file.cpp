// Reading and checking a network file; the format is docs/network.md.
#include "eval/nnue_file.h"

#include "core/regular_file.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Turns the bytes of a network file into an NnueNet, or into null and a reason. nnue_read_file
// loads the whole file into memory and hands it to nnue_parse, which checks the header fields,
// then the exact length, then the checksum, and only then allocates and decodes the weights.
// Bounds on the decoded weights come last, so a network can still be refused after its block is
// filled.
uint32_t fnv1a(const uint8_t *bytes, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; i++) h = (h ^ bytes[i]) * 16777619u;
  return h;
}

namespace {

// Built byte by byte, lowest first, so neither the host's byte order nor the alignment of p
// matters: 01 02 00 00 gives 513.
uint32_t read_u32(const uint8_t *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
int16_t read_i16(const uint8_t *p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

// Counts every network made, so that each gets an id of its own.
std::atomic<uint64_t> NetsMade{0};

}  // namespace

int16_t *nnue_alloc(size_t n) {
  // Without std::nothrow a failed allocation would throw instead of giving the null that
  // nnue_parse tests for; the alignment has to match the one in nnue_free.
  void *p = ::operator new[](n * 2, std::align_val_t(64), std::nothrow);
  if (p) std::memset(p, 0, n * 2);
  return static_cast<int16_t *>(p);
}

void nnue_free(int16_t *p) {
  if (p) ::operator delete[](p, std::align_val_t(64));
}

std::unique_ptr<NnueNet> nnue_parse(const uint8_t *bytes, size_t n, std::string *why) {
  auto refuse = [why](const char *what) {
    *why = what;
    return std::unique_ptr<NnueNet>();
  };
  if (n > NNUE_MAX_FILE_BYTES) return refuse("file too large for any network");
  if (n < NNUE_HEADER_BYTES + 4) return refuse("file too short for a header");
  if (std::memcmp(bytes, "QFNN", 4) != 0) return refuse("wrong magic, not a network file");
  uint32_t f[9];
  for (int i = 1; i < 9; i++) f[i] = read_u32(bytes + 4 * i);
  const uint32_t version = f[1], inputs = f[2], h = f[3], buckets = f[4], act = f[5];
  const uint32_t qa = f[6], qb = f[7], scale = f[8];
  if (version != 1 && version != 2) return refuse("unsupported version");
  // Version 2: the king buckets and their map of the king's half board.
  uint32_t kings = 0;
  uint8_t map[32] = {};
  if (version == 2) {
    if (n < NNUE_HEADER_BYTES_V2 + 4) return refuse("file too short for a header");
    kings = read_u32(bytes + NNUE_HEADER_BYTES);
    std::memcpy(map, bytes + NNUE_HEADER_BYTES + 4, 32);
  }
  if (inputs != 1) return refuse("unsupported input set");
  if (h < NNUE_MIN_HIDDEN || h > NNUE_MAX_HIDDEN || h % 32 != 0) return refuse("accumulator count out of range");
  if (buckets < 1 || buckets > NNUE_MAX_BUCKETS) return refuse("bucket count out of range");
  if (version == 2) {
    if (kings < 1 || kings > NNUE_MAX_KING_BUCKETS) return refuse("king bucket count out of range");
    // Both factors are already capped, so the product cannot wrap: 8 buckets with 256 accumulators
    // make 2048 and pass, with 288 they make 2304 and are refused.
    if (kings * h > NNUE_MAX_KING_WEIGHTS) return refuse("too many king buckets for the accumulators");
    bool used[NNUE_MAX_KING_BUCKETS] = {};
    for (uint8_t b : map) {
      if (b >= kings) return refuse("king bucket map names a bucket out of range");
      used[b] = true;
    }
    for (uint32_t b = 0; b < kings; b++)
      if (!used[b]) return refuse("king bucket map leaves a bucket unused");
  }
  if (act > 1) return refuse("unknown activation");
  if (qa < 1 || qa > 255) return refuse("QA out of range");
  if (qb < 1 || qb > 1024) return refuse("QB out of range");
  if (scale < 1 || scale > 2000) return refuse("SCALE out of range");
  // Computed only once the counts are in range; 32 accumulators, 1 output bucket and no king
  // buckets give 36 + 49152 + 64 + 128 + 4 + 4 = 49388 bytes.
  const size_t expected = nnue_file_bytes(h, buckets, kings);
  if (n < expected) return refuse("file shorter than its header says");
  if (n > expected) return refuse("extra bytes after the checksum");
  if (fnv1a(bytes, n - 4) != read_u32(bytes + n - 4)) return refuse("wrong checksum");

  // The block: ft_weight, ft_bias, out_weight, each rounded up to 64 bytes.
  auto round64 = [](size_t values) { return (values + 31) / 32 * 32; };
  const size_t rows = size_t(NNUE_INPUTS) * (kings ? kings : 1);
  const size_t ftw = rows * h, ftb = round64(h), outw = size_t(buckets) * 2 * h;
  const size_t total = ftw + ftb + outw;
  int16_t *block = nnue_alloc(total);
  if (!block) return refuse("out of memory");
  auto net = std::make_unique<NnueNet>();
  // From here the network owns the block, so a refusal further down frees it through nnue_free.
  net->block = std::unique_ptr<int16_t[], void (*)(int16_t *)>(block, nnue_free);
  net->hidden = int(h);
  net->buckets = int(buckets);
  net->activation = int(act);
  net->qa = int(qa);
  net->qb = int(qb);
  net->scale = int(scale);
  net->king_buckets = int(kings);
  std::memcpy(net->king_map, map, 32);
  for (int v = 0; v < 2; v++)
    for (int sq = 0; sq < 64; sq++) net->orientation[v][sq] = uint8_t(kings ? nnue_orientation(map, v, sq) : 0);
  net->ft_weight = block;
  net->ft_bias = block + ftw;
  net->out_weight = block + ftw + ftb;
  // The length matched exactly, so the loops below leave p on the four checksum bytes.
  const uint8_t *p = bytes + (kings ? NNUE_HEADER_BYTES_V2 : NNUE_HEADER_BYTES);
  for (size_t i = 0; i < ftw; i++, p += 2) net->ft_weight[i] = read_i16(p);
  for (size_t i = 0; i < h; i++, p += 2) net->ft_bias[i] = read_i16(p);
  for (size_t i = 0; i < outw; i++, p += 2) net->out_weight[i] = read_i16(p);
  for (size_t i = 0; i < buckets; i++, p += 4) net->out_bias[i] = int32_t(read_u32(p));
  net->checksum = read_u32(p);

  // The bounds that keep every build's integers the same.
  for (size_t i = 0; i < h; i++) {
    int64_t most = 0;
    for (size_t f = 0; f < rows; f++) most = std::max<int64_t>(most, std::abs(int(net->ft_weight[f * h + i])));
    // With at most 32 pieces on the board, 32 times the column's largest weight plus the bias
    // bounds the accumulator in int16: bias 767 and weight 1000 reach exactly 32767 and pass, bias
    // 768 does not.
    if (std::abs(int(net->ft_bias[i])) + 32 * most > 32767) return refuse("accumulator bound exceeded");
  }
  const int64_t a = act == NNUE_SQUARED ? int64_t(qa) * qa : qa;
  for (size_t b = 0; b < buckets; b++) {
    int64_t sum = 0;
    for (size_t i = 0; i < 2 * h; i++) {
      const int w = std::abs(int(net->out_weight[b * 2 * h + i]));
      // The vector squared kernels first multiply the clipped value by the weight in int16: 255 *
      // 127 = 32385 fits, while 255 * 129 would wrap.
      if (act == NNUE_SQUARED && w > 127) return refuse("output weight bound exceeded");
      sum += w;
    }
    if (a * sum >= (int64_t(1) << 31)) return refuse("output sum bound exceeded");
  }
  net->id = ++NetsMade;
  return net;
}

std::unique_ptr<NnueNet> nnue_read_file(const char *path, std::string *why) {
  // An empty why means success at the test after close, so text left by the caller must go first.
  why->clear();
  FileFault fault;
  uint64_t size = 0;
  const int fd = open_regular_file(path, &fault, &size);
  if (fd < 0) {
    *why = file_fault_text(fault);
    return nullptr;
  }
  std::vector<uint8_t> bytes;
  if (size > NNUE_MAX_FILE_BYTES) {
    *why = "file too large for any network";
  } else {
    // One byte more than the length: a file that grew since it was opened shows it.
    bytes.resize(size_t(size) + 1);
    size_t got = 0;
    while (got < bytes.size()) {
      const auto r = read(fd, bytes.data() + got, unsigned(bytes.size() - got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += size_t(r);
    }
    // A read that fails early, a file that shrank and one that grew all end here: for size 100,
    // got is below 100 or is 101.
    if (got != size_t(size)) *why = "file changed while it was read";
    bytes.resize(got);
  }
  close(fd);
  if (!why->empty()) return nullptr;
  return nnue_parse(bytes.data(), bytes.size(), why);
}
