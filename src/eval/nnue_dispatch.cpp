// The choice of the learned evaluation's kernels: the best this build and
// this processor run, found once at start-up. On x86 the kernels of wider
// instruction sets are compiled into every build (each file with its own
// flag) and taken when the processor reports them, so a build runs on any
// processor of its architecture; SSE2 is part of every x86 build. NEON is
// part of 64-bit ARM, and taken on 32-bit ARM when the processor has it. The
// WebAssembly build has the 128-bit SIMD kernels (a module either uses SIMD
// or not: there is nothing to choose at run time).
#include "eval/nnue_kernels.h"

#if defined(QF_NNUE_X86)
extern const NnueKernels Avx512Kernels, Avx2Kernels, Sse2Kernels;
#elif defined(QF_NNUE_NEON)
extern const NnueKernels NeonKernels;
#if defined(QF_NNUE_NEON_OPTIONAL)
#include <sys/auxv.h>
#endif
#elif defined(QF_NNUE_SIMD128)
extern const NnueKernels Simd128Kernels;
#endif

namespace {

struct KernelList {
  const NnueKernels *list[8];
  int count = 0;
  KernelList() {
#if defined(QF_NNUE_X86)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512bw")) list[count++] = &Avx512Kernels;
    if (__builtin_cpu_supports("avx2")) list[count++] = &Avx2Kernels;
    list[count++] = &Sse2Kernels;
#elif defined(QF_NNUE_NEON) && defined(QF_NNUE_NEON_OPTIONAL)
    if (getauxval(AT_HWCAP) & (1ul << 12)) list[count++] = &NeonKernels;  // HWCAP_NEON
#elif defined(QF_NNUE_NEON)
    list[count++] = &NeonKernels;
#elif defined(QF_NNUE_SIMD128)
    list[count++] = &Simd128Kernels;
#endif
    list[count++] = &PlainKernels;
  }
};

const KernelList &kernel_list() {
  static const KernelList k;
  return k;
}

}  // namespace

const NnueKernels *const *nnue_kernel_list() { return kernel_list().list; }
int nnue_kernels_available() { return kernel_list().count; }
const NnueKernels *Kernels = kernel_list().list[0];
