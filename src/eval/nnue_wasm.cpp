// The learned evaluation's kernels in WebAssembly's 128-bit SIMD, for the
// WebAssembly build (every engine that runs the page has it); this file
// alone is compiled with -msimd128.
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

#include "eval/nnue_simd.h"

namespace {

struct Simd128 {
  using Reg = v128_t;
  using Acc = v128_t;
  static constexpr int Lanes = 8;
  static Reg load(const int16_t *p) { return wasm_v128_load(p); }
  static void store(int16_t *p, Reg r) { wasm_v128_store(p, r); }
  static Reg add(Reg a, Reg b) { return wasm_i16x8_add(a, b); }
  static Reg sub(Reg a, Reg b) { return wasm_i16x8_sub(a, b); }
  static Reg splat(int16_t v) { return wasm_i16x8_splat(v); }
  static Reg clamp(Reg x, Reg top) { return wasm_i16x8_min(wasm_i16x8_max(x, wasm_i16x8_splat(0)), top); }
  static Reg mullo(Reg a, Reg b) { return wasm_i16x8_mul(a, b); }
  static Acc madd_add(Acc acc, Reg a, Reg b) { return wasm_i32x4_add(acc, wasm_i32x4_dot_i16x8(a, b)); }
  static Acc zero() { return wasm_i32x4_splat(0); }
  static Acc add32(Acc a, Acc b) { return wasm_i32x4_add(a, b); }
  static int32_t sum(Acc a) {
    return wasm_i32x4_extract_lane(a, 0) + wasm_i32x4_extract_lane(a, 1) + wasm_i32x4_extract_lane(a, 2) +
           wasm_i32x4_extract_lane(a, 3);
  }
};

}  // namespace

extern const NnueKernels Simd128Kernels = nnue_simd::kernels<Simd128>("simd128");
#endif
