// The inner loops of the learned evaluation, written once in plain C++ and
// again for each instruction set; every version gives the plain one's
// integers exactly (int16 sums wrap the same way, and the format's bounds
// keep every int32 sum exact).
#pragma once

#include <cstdint>

struct NnueKernels {
  const char *name;
  // out[i] = in[i] + sum of add[j][i] - sum of sub[j][i], in int16, for
  // i < h (h a multiple of 32; out may be in).
  void (*update)(int16_t *out, const int16_t *in, const int16_t *const *add, int adds,
                 const int16_t *const *sub, int subs, int h);
  // sum over i < h of a(us[i]) * w[i] + a(them[i]) * w[h + i], with a the
  // clipped activation clamp(x, 0, qa) or the squared one clamp(x, 0, qa)^2.
  int32_t (*clipped)(const int16_t *us, const int16_t *them, const int16_t *w, int h, int qa);
  int32_t (*squared)(const int16_t *us, const int16_t *them, const int16_t *w, int h, int qa);
};

extern const NnueKernels PlainKernels;
// The kernels this build and this processor can run, best first, ending
// with the plain ones; nnue_kernels_available() says how many.
const NnueKernels *const *nnue_kernel_list();
int nnue_kernels_available();
// The kernels the evaluation uses: the first of the list.
extern const NnueKernels *Kernels;
