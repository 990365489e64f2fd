// The learned evaluation's kernels in AVX-512 (BW), chosen at start-up on a
// processor that has it; compiled alone with -mavx512bw, as nnue_avx2.cpp is
// with its flag, and for the same reason it includes only intrinsics.
#if defined(__AVX512BW__)
#include <immintrin.h>

#include "eval/nnue_simd.h"

namespace {

struct Avx512 {
  using Reg = __m512i;
  using Acc = __m512i;
  static constexpr int Lanes = 32;
  static Reg load(const int16_t *p) { return _mm512_loadu_si512(p); }
  static void store(int16_t *p, Reg r) { _mm512_storeu_si512(p, r); }
  static Reg add(Reg a, Reg b) { return _mm512_add_epi16(a, b); }
  static Reg sub(Reg a, Reg b) { return _mm512_sub_epi16(a, b); }
  static Reg splat(int16_t v) { return _mm512_set1_epi16(v); }
  static Reg clamp(Reg x, Reg top) { return _mm512_min_epi16(_mm512_max_epi16(x, _mm512_setzero_si512()), top); }
  static Reg mullo(Reg a, Reg b) { return _mm512_mullo_epi16(a, b); }
  static Acc madd_add(Acc acc, Reg a, Reg b) { return _mm512_add_epi32(acc, _mm512_madd_epi16(a, b)); }
  static Acc zero() { return _mm512_setzero_si512(); }
  static Acc add32(Acc a, Acc b) { return _mm512_add_epi32(a, b); }
  // Through memory: the reduction intrinsics of some compilers warn about
  // their own undefined halves.
  static int32_t sum(Acc a) {
    alignas(64) int32_t lanes[16];
    _mm512_store_si512(lanes, a);
    int32_t s = 0;
    for (int32_t v : lanes) s += v;
    return s;
  }
};

}  // namespace

extern const NnueKernels Avx512Kernels = nnue_simd::kernels<Avx512>("avx512");
#endif
