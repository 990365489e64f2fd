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

// One table per search worker (and one for the "eval" command); a zeroed
// table is an empty one. Slot of a position: the low 16 bits of its kpkey.
struct PawnTable {
  PawnEntry slot[PHT_SIZE];
};

inline PawnEntry *pht_slot(PawnTable *t, uint64_t kpkey) { return &t->slot[kpkey & (PHT_SIZE - 1)]; }
