// The choice of the learned evaluation's kernels: the best this processor
// runs, found once at start-up.
#include "eval/nnue_kernels.h"

namespace {

struct KernelList {
  const NnueKernels *list[8];
  int count = 0;
  KernelList() { list[count++] = &PlainKernels; }
};

const KernelList &kernel_list() {
  static const KernelList k;
  return k;
}

}  // namespace

const NnueKernels *const *nnue_kernel_list() { return kernel_list().list; }
int nnue_kernels_available() { return kernel_list().count; }
const NnueKernels *Kernels = kernel_list().list[0];
