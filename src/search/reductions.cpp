#include "search/reductions.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "search/tunables.h"

namespace {

// [depth][move number], both capped at 63; in plies. The constants in
// hundredths give the same doubles as the decimals they stand for
// (division is correctly rounded), so the table's integers are today's.
using ReductionTable = std::array<std::array<int, 64>, 64>;
ReductionTable build_table() {
  ReductionTable t{};
  const double base = tune::LmrBase / 100.0, divisor = tune::LmrDivisor / 100.0;
  for (int d = 1; d < 64; d++)
    for (int n = 1; n < 64; n++) t[d][n] = int(base + std::log(d) * std::log(n) / divisor);
  return t;
}

#ifdef QF_TUNE
ReductionTable Table = build_table();
#else
const ReductionTable Table = build_table();
#endif

}  // namespace

#ifdef QF_TUNE
void rebuild_reduction_table() { Table = build_table(); }
#endif

int late_reduction(const LateMove &m, int new_depth) {
  if (m.depth < tune::LmrMinDepth || m.number <= 1 + int(m.is_pv)) return 0;
  if (!m.quiet && !m.losing) return 0;
  int r = Table[std::min(m.depth, 63)][std::min(m.number, 63)];
  if (m.quiet) {
    r += tune::LmrNotImproving * !m.improving;
    r -= tune::LmrRefutes * m.refutes;
    r -= m.history / tune::LmrHistory;
  } else {
    r -= tune::LmrCapture;
  }
  r -= tune::LmrPv * m.is_pv;
  r -= tune::LmrGivesCheck * m.checks;
  r -= tune::LmrInCheck * m.in_check;
  return std::clamp(r, 0, std::max(new_depth - 1, 0));
}
