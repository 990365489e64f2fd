#include "search/wdl.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/score.h"

// Each fitted on the self-play games of its own evaluation (the table and the
// commands are in docs/analysis.md).
const WdlModel WdlHandEval = {{317.04, -690.66, 471.33}, {149.25, -240.90, 236.34}};
const WdlModel WdlNetwork = {{371.77, -715.41, 445.35}, {103.54, -84.94, 121.52}};

namespace {

int permille(double p) { return int(std::lround(std::clamp(p, 0.0, 1.0) * 1000.0)); }

}  // namespace

int wdl_material(const Board *b) {
  static constexpr int Value[] = {1, 3, 3, 5, 9};  // PAWN, KNIGHT, BISHOP, ROOK, QUEEN
  int m = 0;
  for (int c = 0; c < 2; c++)
    for (int p = PAWN; p <= QUEEN; p++) m += Value[p - PAWN] * std::popcount(b->piece_bb[c][p]);
  return m;
}

void wdl_of(const WdlModel &model, int score, int material, int out[3]) {
  if (is_mate_score(score)) {
    out[0] = score > 0 ? 1000 : 0;
    out[1] = 0;
    out[2] = score > 0 ? 0 : 1000;
    return;
  }
  double t = std::min(material, 78) / 78.0;
  double a = model.a[0] + model.a[1] * t + model.a[2] * t * t;
  double b = std::max(model.b[0] + model.b[1] * t + model.b[2] * t * t, 1.0);
  double s = score;
  int w = permille(1.0 / (1.0 + std::exp((a - s) / b)));
  int l = permille(1.0 / (1.0 + std::exp((a + s) / b)));
  // Rounding may take the two past 1000 by one: the draw share absorbs it.
  if (w + l > 1000) (w > l ? w : l) -= w + l - 1000;
  out[0] = w;
  out[1] = 1000 - w - l;
  out[2] = l;
}
