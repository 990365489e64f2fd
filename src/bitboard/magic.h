// Sliding attacks by magic multiplication: one AND, one multiply, one shift,
// one load per lookup.
#pragma once

#include "core/types.h"

extern const bitboard magic_bb_r_mask[64];
extern const bitboard magic_bb_b_mask[64];
extern const uint64_t magic_bb_r_magics[64];
extern const uint64_t magic_bb_b_magics[64];
extern const int magic_bb_r_shift[64];
extern const int magic_bb_b_shift[64];
extern bitboard *const magic_bb_r_indices[64];
extern bitboard *const magic_bb_b_indices[64];
extern bitboard magic_bb_r_db[102400];
extern bitboard magic_bb_b_db[5248];
extern bool MagicInitialized;

// Squares a rook on s attacks with the given occupancy (first blocker included).
inline bitboard rook_attack(int s, bitboard occ) {
  return magic_bb_r_indices[s][((occ & magic_bb_r_mask[s]) * magic_bb_r_magics[s]) >> magic_bb_r_shift[s]];
}

// Squares a bishop on s attacks with the given occupancy.
inline bitboard bishop_attack(int s, bitboard occ) {
  return magic_bb_b_indices[s][((occ & magic_bb_b_mask[s]) * magic_bb_b_magics[s]) >> magic_bb_b_shift[s]];
}

void init_magics();
