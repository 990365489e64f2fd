// The kernels of the learned evaluation written once over a vector type V,
// for the files that instantiate them with an instruction set's operations
// (nnue_sse2.cpp, nnue_avx2.cpp, ...). V provides, on int16 lanes unless
// said: Lanes (int16 lanes per register, at most 32), load, store, add,
// sub, splat, clamp (to 0..top), mullo (low 16 bits of the product), and on
// int32 lanes (type Acc) madd_add (acc + the sums of adjacent int16
// products), zero, add32 and sum (all lanes added). Every operation is exact or wraps as int16 arithmetic does,
// so the results are the plain kernels'.
#pragma once

#include <cstdint>

#include "eval/nnue_kernels.h"

namespace nnue_simd {

// Values per block of the update: every accumulator size (a multiple of 32)
// is a whole number of blocks, each kept in registers while the rows are added.
template <class V>
void update(int16_t *out, const int16_t *in, const int16_t *const *add, int adds, const int16_t *const *sub,
            int subs, int h) {
  constexpr int Block = 32, Regs = Block / V::Lanes;
  for (int base = 0; base < h; base += Block) {
    typename V::Reg r[Regs];
    for (int k = 0; k < Regs; k++) r[k] = V::load(in + base + k * V::Lanes);
    for (int j = 0; j < adds; j++)
      for (int k = 0; k < Regs; k++) r[k] = V::add(r[k], V::load(add[j] + base + k * V::Lanes));
    for (int j = 0; j < subs; j++)
      for (int k = 0; k < Regs; k++) r[k] = V::sub(r[k], V::load(sub[j] + base + k * V::Lanes));
    for (int k = 0; k < Regs; k++) V::store(out + base + k * V::Lanes, r[k]);
  }
}

// The sums of the output layer; Squared multiplies each clipped value by
// its weight first (exact in int16 under the format's bound), then by
// itself again in the pairwise int32 sums.
template <class V, bool Squared>
int32_t output_sum(const int16_t *us, const int16_t *them, const int16_t *w, int h, int qa) {
  const typename V::Reg top = V::splat(int16_t(qa));
  typename V::Acc acc[2] = {V::zero(), V::zero()};
  for (int side = 0; side < 2; side++) {
    const int16_t *x = side ? them : us;
    const int16_t *ws = w + side * h;
    // Two sums in turn, so that one addition need not wait for the other.
    for (int i = 0, k = 0; i < h; i += V::Lanes, k ^= 1) {
      const typename V::Reg c = V::clamp(V::load(x + i), top);
      const typename V::Reg wk = V::load(ws + i);
      acc[k] = Squared ? V::madd_add(acc[k], V::mullo(c, wk), c) : V::madd_add(acc[k], c, wk);
    }
  }
  return V::sum(V::add32(acc[0], acc[1]));
}

template <class V>
constexpr NnueKernels kernels(const char *name) {
  return NnueKernels{name, update<V>, output_sum<V, false>, output_sum<V, true>};
}

}  // namespace nnue_simd
