// Writes the stand-in built-in network, nets/default.qfnn, until a trained
// one replaces it:
//   build/tools/make_default_net nets/default.qfnn
// The same bytes every time: five accumulators count each side's pawns,
// knights, bishops, rooks and queens, the output layer weighs them at
// material values, and the other accumulators are small noise from a fixed
// seed. A weak but sane evaluation, with every part of the format in use
// (256 accumulators, 8 buckets, clipped activation).
#include <cstdio>
#include <random>

#include "eval/nnue_writer.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_default_net <file>\n");
    return 2;
  }
  NnueFileSpec n;
  n.hidden = 256;
  n.buckets = 8;
  n.activation = 0;
  n.qa = 255;
  n.qb = 64;
  n.scale = 400;
  const int h = n.hidden;
  n.ft_weight.assign(size_t(768) * h, 0);
  n.ft_bias.assign(size_t(h), 0);
  n.out_weight.assign(size_t(n.buckets) * 2 * h, 0);
  n.out_bias.assign(size_t(n.buckets), 0);
  // A counted piece adds 24 to its accumulator (nine queens stay under QA);
  // one unit of output weight is then 24 * 400 / (255 * 64) centipawns.
  constexpr int Unit = 24;
  constexpr int Value[5] = {170, 544, 561, 850, 1615};  // about 100, 320, 330, 500, 950
  for (int k = 0; k < 5; k++)
    for (int sq = 0; sq < 64; sq++) n.ft_weight[size_t(64 * k + sq) * h + k] = Unit;
  std::mt19937 rng(20270101);
  auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int i = 5; i < h; i++) {
    n.ft_bias[size_t(i)] = int16_t(uniform(0, 64));
    for (int f = 0; f < 768; f++) n.ft_weight[size_t(f) * h + i] = int16_t(uniform(-6, 6));
  }
  for (int b = 0; b < n.buckets; b++) {
    int16_t *w = n.out_weight.data() + size_t(b) * 2 * h;
    for (int k = 0; k < 5; k++) w[k] = int16_t(Value[k]), w[h + k] = int16_t(-Value[k]);
    for (int i = 5; i < h; i++) w[i] = int16_t(uniform(-2, 2)), w[h + i] = int16_t(-w[i]);
  }
  const std::vector<uint8_t> bytes = nnue_encode(n);
  FILE *f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "make_default_net: cannot write \"%s\"\n", argv[1]);
    return 1;
  }
  return 0;
}
