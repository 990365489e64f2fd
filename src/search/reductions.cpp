#include "search/reductions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// [depth][move number], both capped at 63; in plies.
using ReductionTable = std::array<std::array<int, 64>, 64>;
const ReductionTable Table = [] {
  ReductionTable t{};
  for (int d = 1; d < 64; d++)
    for (int n = 1; n < 64; n++) t[d][n] = int(0.8 + std::log(d) * std::log(n) / 2.3);
  return t;
}();

}  // namespace

int late_reduction(const LateMove &m, int new_depth) {
  if (m.depth < 3 || m.number <= 1 + int(m.is_pv)) return 0;
  if (!m.quiet && !m.losing) return 0;
  int r = Table[std::min(m.depth, 63)][std::min(m.number, 63)];
  if (m.quiet) {
    r += !m.improving;
    r -= m.refutes;
    r -= m.history / 8192;
  } else {
    r -= 1;
  }
  r -= m.is_pv;
  r -= m.checks;
  r -= m.in_check;
  return std::clamp(r, 0, std::max(new_depth - 1, 0));
}
