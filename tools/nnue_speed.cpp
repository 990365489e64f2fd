// Speed of the learned evaluation: the bench positions searched with the
// specified evaluation and then with the network, once with each kernel
// this build and processor can run, alternating the two kinds of run for
// the given number of rounds, all in one process on one thread. Prints the
// node total and the nodes per second of processor time of each, the best
// of the rounds, and each kernel's ratio to the specified evaluation, on
// standard error (the searches' own lines go to standard output).
//
//   nnue_speed [rounds [depth [network-file]]] > /dev/null   (defaults 3, 12, built-in)
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "eval/nnue_kernels.h"
#include "eval/nnue_net.h"
#include "frontend/bench.h"
#include "frontend/mode_hash.h"
#include "search/control.h"

namespace {

Board Positions;

// Nodes and processor seconds of one bench run.
std::pair<uint64_t, double> run(int depth) {
  const std::clock_t start = std::clock();
  const uint64_t nodes = bench_positions(&Positions, depth);
  return {nodes, double(std::clock() - start) / CLOCKS_PER_SEC};
}

}  // namespace

int main(int argc, char **argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  const int depth = argc > 2 ? std::atoi(argv[2]) : 12;
  init_tables();
  if (argc > 3 && !nnue_load(argv[3])) return 1;
  bench_alloc_hash("nnue_speed", 32 << 20);
  Control.verbose = false;
  // Run 0 is the specified evaluation, run k the network with kernel k - 1.
  const int kinds = 1 + nnue_kernels_available();
  std::vector<double> best(size_t(kinds), 0);
  std::vector<uint64_t> nodes(size_t(kinds), 0);
  for (int r = 0; r < rounds; r++)
    for (int k = 0; k < kinds; k++) {
      nnue_use(k > 0);
      if (k > 0) Kernels = nnue_kernel_list()[k - 1];
      const auto [n, s] = run(depth);
      nodes[size_t(k)] = n;
      if (n / s > best[size_t(k)]) best[size_t(k)] = n / s;
    }
  for (int k = 0; k < kinds; k++)
    std::fprintf(stderr, "%-10s nodes %10llu  nps %9.0f  %5.1f%%\n",
                 k ? nnue_kernel_list()[k - 1]->name : "specified", (unsigned long long)nodes[size_t(k)],
                 best[size_t(k)], 100 * best[size_t(k)] / best[0]);
  return 0;
}
