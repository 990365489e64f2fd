// The named king bucket layouts the trainer offers.
#include "eval/nnue_king.h"

#include <cstring>

namespace {

// By the king's rank and file on its half board, rank 1 first. Most kings
// stand on the first ranks, where their shelter is what tells positions
// apart; beyond the third rank one bucket covers the endgame king.
constexpr NnueKingLayout Layouts[] = {
    {"1", 1, {0}},
    {"4", 4,
     {0, 0, 1, 1,
      2, 2, 2, 2,
      3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
    // 384 accumulators take five: layout 4 with the endgame king apart.
    {"5", 5,
     {0, 0, 1, 1,
      2, 2, 2, 2,
      3, 3, 3, 3, 3, 3, 3, 3,
      4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}},
    {"8", 8,
     {0, 1, 2, 3,
      4, 4, 5, 5,
      6, 6, 6, 6, 6, 6, 6, 6,
      7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
};

}  // namespace

const NnueKingLayout *nnue_king_layout(const char *name) {
  for (const NnueKingLayout &l : Layouts)
    if (std::strcmp(l.name, name) == 0) return &l;
  return nullptr;
}
