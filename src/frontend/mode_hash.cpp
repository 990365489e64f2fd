/*
 * Turns a requested byte count into an allocated table, swapping in the default before allocating
 * and printing only when the request is not met.
 */
#include "frontend/mode_hash.h"

#include "core/io.h"
#include "search/tt.h"

void bench_alloc_hash(const char *routine, uint64_t hash_bytes) {
  const uint64_t mb = uint64_t(1) << 20;
  if (hash_bytes < mb) {
    my_send("%s(): unusable hash size \"%llu MB\", using the default %llu MB\n", routine,
            (unsigned long long)(hash_bytes / mb), (unsigned long long)(BENCH_DEFAULT_HASH / mb));
    hash_bytes = BENCH_DEFAULT_HASH;
  }
  // TT.count is read after the attempt, so the message gives the size really obtained.
  if (!tt_alloc(hash_bytes))
    my_send("%s(): cannot allocate hash size \"%llu MB\", using %llu MB\n", routine,
            (unsigned long long)(hash_bytes / mb),
            (unsigned long long)(TT.count * sizeof(TTEntry) / mb));
}
