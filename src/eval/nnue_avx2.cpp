// The learned evaluation's kernels in AVX2, chosen at start-up on a
// processor that has it. The build compiles this file alone with -mavx2: it
// includes nothing but intrinsics and nnue_simd.h, so that no function the
// rest of the program shares is compiled here with instructions other
// processors lack.
#if defined(__AVX2__)
#include <immintrin.h>

#include "eval/nnue_simd.h"

namespace {

struct Avx2 {
  using Reg = __m256i;
  using Acc = __m256i;
  static constexpr int Lanes = 16;
  static Reg load(const int16_t *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }
  static void store(int16_t *p, Reg r) { _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), r); }
  static Reg add(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
  static Reg sub(Reg a, Reg b) { return _mm256_sub_epi16(a, b); }
  static Reg splat(int16_t v) { return _mm256_set1_epi16(v); }
  static Reg clamp(Reg x, Reg top) { return _mm256_min_epi16(_mm256_max_epi16(x, _mm256_setzero_si256()), top); }
  static Reg mullo(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
  static Acc madd_add(Acc acc, Reg a, Reg b) { return _mm256_add_epi32(acc, _mm256_madd_epi16(a, b)); }
  static Acc zero() { return _mm256_setzero_si256(); }
  static Acc add32(Acc a, Acc b) { return _mm256_add_epi32(a, b); }
  static int32_t sum(Acc a) {
    __m128i x = _mm_add_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
    x = _mm_add_epi32(x, _mm_shuffle_epi32(x, 0x4E));
    x = _mm_add_epi32(x, _mm_shuffle_epi32(x, 0xB1));
    return _mm_cvtsi128_si32(x);
  }
};

}  // namespace

extern const NnueKernels Avx2Kernels = nnue_simd::kernels<Avx2>("avx2");
#endif
