// Correction history of the selective search: how far the searches of this
// game found the static evaluation off, by pawn structure (the pawns-and-
// kings key) and side to move. The static evaluation a node prunes and
// reduces by is the evaluation plus its entry. Kept from one search to the
// next; emptied by a new game or "Clear Hash".
#pragma once

#include <algorithm>
#include <cstdint>

#include "board/board.h"
#include "core/score.h"
#include "search/tunables.h"

constexpr int CORRECTION_SIZE = 16384;  // entries per colour, a power of two
constexpr int CORRECTION_GRAIN = 256;   // an entry counts in 1/256 centipawn

// Layout, per worker: [side to move][low bits of the pawns-and-kings key].
struct CorrectionHistory {
  int32_t pawn[2][CORRECTION_SIZE];
};

inline int32_t &correction_entry(CorrectionHistory *c, const Board *b) {
  return c->pawn[b->turn][b->st->kpkey & (CORRECTION_SIZE - 1)];
}

// The static evaluation corrected by its entry (in check, -INF stays).
inline int corrected_eval(CorrectionHistory *c, const Board *b, int eval) {
  if (eval == -INF) return eval;
  return std::clamp(eval + correction_entry(c, b) / CORRECTION_GRAIN, -MATE_BOUND + 1, MATE_BOUND - 1);
}

// A node searched to depth found best where its uncorrected static
// evaluation said eval: the entry moves towards the difference, the more
// the deeper the search.
inline void update_correction(CorrectionHistory *c, const Board *b, int depth, int best, int eval) {
  int32_t &e = correction_entry(c, b);
  const int weight = std::min(depth + 1, tune::CorrectionWeight);
  const int limit = tune::CorrectionLimit * CORRECTION_GRAIN;
  const int target = std::clamp((best - eval) * CORRECTION_GRAIN, -limit, limit);
  e = (e * (256 - weight) + target * weight) / 256;
}
