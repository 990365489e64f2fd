#include "search/tt.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

TTable TT;

// Largest power of two not above n (n > 0).
static uint64_t floor_pow2(uint64_t n) { return uint64_t(1) << (63 - std::countl_zero(n)); }

// A zeroed array of count entries, or null when the machine cannot give it
// (including sizes beyond the address space of a 32-bit build).
static TTEntry *alloc_entries(uint64_t count) {
  if (count > SIZE_MAX / sizeof(TTEntry)) return nullptr;
  return static_cast<TTEntry *>(calloc(size_t(count), sizeof(TTEntry)));
}

bool tt_alloc(uint64_t bytes) {
  uint64_t want = bytes < sizeof(TTEntry) ? 0 : floor_pow2(bytes / sizeof(TTEntry));
  if (want == TT.count) return true;
  if (want == 0) {
    tt_free();
    return true;
  }
  // Try the size asked for, then halve it, never going below what the table
  // already has (that size is at hand). A fresh zeroed array plus a copy of
  // the common prefix keeps every surviving entry in its slot: the index is
  // the key masked by count - 1.
  for (uint64_t count = want; count > 0; count >>= 1) {
    if (count == TT.count) return false;
    TTEntry *table = alloc_entries(count);
    if (!table) continue;
    if (TT.table) memcpy(table, TT.table, size_t(std::min(count, TT.count)) * sizeof(TTEntry));
    free(TT.table);
    TT.table = table;
    TT.count = count;
    return count == want;
  }
  return false;  // not even one entry, and no table before: stays empty
}

void tt_clear() {
  if (TT.table) memset(TT.table, 0, size_t(TT.count) * sizeof(TTEntry));
}

void tt_free() {
  free(TT.table);
  TT.table = nullptr;
  TT.count = 0;
}

void tt_write(uint64_t key, int score, int eval, int type, int depth, move best) {
  if (TT.count == 0) return;
  TTEntry *e = &TT.table[key & (TT.count - 1)];
  if ((e->key_type & TT_KEY_MASK) == (key & TT_KEY_MASK) && e->depth > depth && e->date == TT.date)
    return;
  e->key_type = (key & TT_KEY_MASK) | uint64_t(type) << 62;
  e->eval = int16_t(eval);
  e->score = int16_t(score);
  e->best = best;
  e->depth = int8_t(depth);
  e->date = TT.date;
}

bool tt_cutoff(const TTEntry *e, bool is_pv, int depth, int beta, int ply) {
  int s = score_from_tt(e->score, ply);
  bool depth_ok = e->depth >= depth;
  int type = tt_type(e);
  if (is_pv) return depth_ok && type == PV_NODE;
  // A mate score beyond beta (or below it) settles the node whatever the depth.
  bool deep_enough = depth_ok || s >= std::max(MATE_BOUND, beta) || s < std::min(-MATE_BOUND, beta);
  if (!deep_enough) return false;
  return (type == CUT_NODE && s >= beta) || (type == ALL_NODE && s < beta);
}
