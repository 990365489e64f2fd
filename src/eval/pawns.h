// The pawn hash: the part of the pawn evaluation that depends only on where
// the pawns and the kings stand, kept per pawn-and-king key.
#pragma once

#include <cstdint>

#include "core/types.h"

struct PawnEntry {
  uint64_t key;     // kpkey of the position that filled the slot
  int16_t op[2];    // cached opening score of WHITE, BLACK
  int16_t eg[2];    // cached endgame score of WHITE, BLACK
  bitboard passers; // passed pawns of both colours
};

constexpr int PHT_SIZE = 65536;
// Slot of a position: the low 16 bits of its kpkey. Zeroed once by init_eval.
extern PawnEntry PHT[PHT_SIZE];

// Empties every slot, as at start-up.
void pht_clear();

inline PawnEntry *pht_slot(uint64_t kpkey) { return &PHT[kpkey & (PHT_SIZE - 1)]; }
