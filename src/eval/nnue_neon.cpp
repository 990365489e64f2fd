// The learned evaluation's kernels in NEON: always taken on 64-bit ARM,
// and on 32-bit ARM when the processor has it (the 32-bit build compiles
// this file alone with -mfpu=neon, so, as nnue_avx2.cpp, it includes only
// intrinsics and nnue_simd.h).
#if defined(__ARM_NEON)
#include <arm_neon.h>

#include "eval/nnue_simd.h"

namespace {

struct Neon {
  using Reg = int16x8_t;
  using Acc = int32x4_t;
  static constexpr int Lanes = 8;
  static Reg load(const int16_t *p) { return vld1q_s16(p); }
  static void store(int16_t *p, Reg r) { vst1q_s16(p, r); }
  static Reg add(Reg a, Reg b) { return vaddq_s16(a, b); }
  static Reg sub(Reg a, Reg b) { return vsubq_s16(a, b); }
  static Reg splat(int16_t v) { return vdupq_n_s16(v); }
  static Reg clamp(Reg x, Reg top) { return vminq_s16(vmaxq_s16(x, vdupq_n_s16(0)), top); }
  static Reg mullo(Reg a, Reg b) { return vmulq_s16(a, b); }
  static Acc madd_add(Acc acc, Reg a, Reg b) {
    acc = vmlal_s16(acc, vget_low_s16(a), vget_low_s16(b));
    return vmlal_s16(acc, vget_high_s16(a), vget_high_s16(b));
  }
  static Acc zero() { return vdupq_n_s32(0); }
  static Acc add32(Acc a, Acc b) { return vaddq_s32(a, b); }
  static int32_t sum(Acc a) {
    return vgetq_lane_s32(a, 0) + vgetq_lane_s32(a, 1) + vgetq_lane_s32(a, 2) + vgetq_lane_s32(a, 3);
  }
};

}  // namespace

extern const NnueKernels NeonKernels = nnue_simd::kernels<Neon>("neon");
#endif
