#include "search/wdl.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "search/tt.h"

namespace {

// The fitted model, t the material left as a fraction of the initial 78:
//   a(t) = WinA[0] + WinA[1] t + WinA[2] t^2  the score at which a win is as likely as not
//   b(t) = WinB[0] + WinB[1] t + WinB[2] t^2  the spread of that likelihood
//   win = 1 / (1 + exp((a - s) / b)),  loss = 1 / (1 + exp((a + s) / b))
constexpr double WinA[3] = {317.04, -690.66, 471.33};
constexpr double WinB[3] = {149.25, -240.90, 236.34};

int permille(double p) { return int(std::lround(std::clamp(p, 0.0, 1.0) * 1000.0)); }

}  // namespace

int wdl_material(const Board *b) {
  static constexpr int Value[] = {1, 3, 3, 5, 9};  // PAWN, KNIGHT, BISHOP, ROOK, QUEEN
  int m = 0;
  for (int c = 0; c < 2; c++)
    for (int p = PAWN; p <= QUEEN; p++) m += Value[p - PAWN] * std::popcount(b->piece_bb[c][p]);
  return m;
}

void wdl_of(int score, int material, int out[3]) {
  if (is_mate_score(score)) {
    out[0] = score > 0 ? 1000 : 0;
    out[1] = 0;
    out[2] = score > 0 ? 0 : 1000;
    return;
  }
  double t = std::min(material, 78) / 78.0;
  double a = WinA[0] + WinA[1] * t + WinA[2] * t * t;
  double b = std::max(WinB[0] + WinB[1] * t + WinB[2] * t * t, 1.0);
  double s = score;
  int w = permille(1.0 / (1.0 + std::exp((a - s) / b)));
  int l = permille(1.0 / (1.0 + std::exp((a + s) / b)));
  // Rounding may take the two past 1000 by one: the draw share absorbs it.
  if (w + l > 1000) (w > l ? w : l) -= w + l - 1000;
  out[0] = w;
  out[1] = 1000 - w - l;
  out[2] = l;
}
