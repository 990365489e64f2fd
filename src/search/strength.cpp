#include "search/strength.h"

#include <algorithm>
#include <cmath>


namespace {

// Measured points: a rating and the node budget that played even with the
// reference at that setting (docs/strength.md).
struct StrengthPoint {
  int elo;
  double nodes;
};
constexpr StrengthPoint Points[] = {
    {1500, 1024}, {2000, 90000}, {2150, 400000},
};
constexpr int PointCount = int(sizeof Points / sizeof Points[0]);

}  // namespace

uint64_t strength_nodes(int elo) {
  elo = std::clamp(elo, ELO_MIN, ELO_MAX);
  int i = 1;
  while (i < PointCount - 1 && Points[i].elo < elo) i++;
  const StrengthPoint &a = Points[i - 1], &b = Points[i];
  double t = double(elo - a.elo) / double(b.elo - a.elo);
  double nodes = a.nodes * std::pow(b.nodes / a.nodes, t);
  return uint64_t(std::llround(nodes));
}
