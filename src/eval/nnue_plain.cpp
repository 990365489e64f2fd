// The plain kernels of the learned evaluation: the reference the others
// must equal.
#include <algorithm>

#include "eval/nnue_kernels.h"

namespace {

// Row by row, each sum taken modulo 2^16 as the vector additions take it
// (the order does not matter then), in loops the compiler can vectorise.
void plain_update(int16_t *out, const int16_t *in, const int16_t *const *add, int adds,
                  const int16_t *const *sub, int subs, int h) {
  for (int i = 0; i < h; i++) out[i] = in[i];
  for (int j = 0; j < adds; j++)
    for (int i = 0; i < h; i++) out[i] = int16_t(out[i] + add[j][i]);
  for (int j = 0; j < subs; j++)
    for (int i = 0; i < h; i++) out[i] = int16_t(out[i] - sub[j][i]);
}

int32_t plain_clipped(const int16_t *us, const int16_t *them, const int16_t *w, int h, int qa) {
  int32_t sum = 0;
  for (int i = 0; i < h; i++) sum += std::clamp<int>(us[i], 0, qa) * w[i];
  for (int i = 0; i < h; i++) sum += std::clamp<int>(them[i], 0, qa) * w[h + i];
  return sum;
}

int32_t plain_squared(const int16_t *us, const int16_t *them, const int16_t *w, int h, int qa) {
  int32_t sum = 0;
  for (int i = 0; i < h; i++) {
    const int a = std::clamp<int>(us[i], 0, qa);
    sum += a * a * w[i];
  }
  for (int i = 0; i < h; i++) {
    const int a = std::clamp<int>(them[i], 0, qa);
    sum += a * a * w[h + i];
  }
  return sum;
}

}  // namespace

const NnueKernels PlainKernels = {"plain", plain_update, plain_clipped, plain_squared};
