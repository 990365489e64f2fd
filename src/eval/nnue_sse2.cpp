// The learned evaluation's kernels in SSE2, which every x86 build assumes.
// Only intrinsics and nnue_simd.h here (see nnue_avx2.cpp).
#if defined(__SSE2__)
#include <emmintrin.h>

#include "eval/nnue_simd.h"

namespace {

// Supplies the SSE2 operations from which the shared templates build the update and the two output
// sums. A register holds eight int16 lanes, so an update block of 32 values takes four. Loads and
// stores are the unaligned kind, so callers' arrays need no 16-byte alignment.
struct Sse2 {
  using Reg = __m128i;
  using Acc = __m128i;
  static constexpr int Lanes = 8;
  static Reg load(const int16_t *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
  static void store(int16_t *p, Reg r) { _mm_storeu_si128(reinterpret_cast<__m128i *>(p), r); }
  static Reg add(Reg a, Reg b) { return _mm_add_epi16(a, b); }
  static Reg sub(Reg a, Reg b) { return _mm_sub_epi16(a, b); }
  static Reg splat(int16_t v) { return _mm_set1_epi16(v); }
  static Reg clamp(Reg x, Reg top) { return _mm_min_epi16(_mm_max_epi16(x, _mm_setzero_si128()), top); }
  static Reg mullo(Reg a, Reg b) { return _mm_mullo_epi16(a, b); }
  static Acc madd_add(Acc acc, Reg a, Reg b) { return _mm_add_epi32(acc, _mm_madd_epi16(a, b)); }
  static Acc zero() { return _mm_setzero_si128(); }
  static Acc add32(Acc a, Acc b) { return _mm_add_epi32(a, b); }
  static int32_t sum(Acc a) {
    // Adds the swapped 64-bit halves, then swapped neighbours: lanes 1, 2, 3, 4 become 4, 6, 4, 6
    // and then 10 everywhere.
    a = _mm_add_epi32(a, _mm_shuffle_epi32(a, 0x4E));
    a = _mm_add_epi32(a, _mm_shuffle_epi32(a, 0xB1));
    return _mm_cvtsi128_si32(a);
  }
};

}  // namespace

extern const NnueKernels Sse2Kernels = nnue_simd::kernels<Sse2>("sse2");
#endif
