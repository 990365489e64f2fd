// Square sets: the primitives and the fixed geometry and leaper tables.
#pragma once

#include <bit>
#include <cstdint>

#include "board/types.h"

extern bitboard Bit[64];
extern bitboard File[8];
extern bitboard Rank[8];
extern bitboard AdjacentFiles[8];
extern bitboard ThisAndAdjacentFiles[8];
extern bitboard InFront[2][8];
extern bitboard PInitialRank[2];
extern bitboard PPromotionRank[2];
extern bitboard SquaresInFront[2][64];
extern bitboard PawnSpanMask[2][64];
extern bitboard PassedPawnMask[2][64];
extern uint8_t KingDistance[64][64];
extern bitboard KAttacks[64];
extern bitboard NAttacks[64];
extern bitboard PAttacks[2][64];
extern bitboard RPseudoAttacks[64];
extern bitboard BPseudoAttacks[64];
extern bitboard Shield[2][64];
extern bitboard PawnsAttacking[2][64];
extern bitboard Between[64][64];
extern bitboard Direction[64][64];
extern int BitTable[64];
extern bool BitboardInitialized;

// Lowest square of b; 0 for the empty set (never relied upon).
// The hardware scan gives the same square as the multiply-and-lookup scan.
inline int first_bit(bitboard b) { return std::countr_zero(b) & 63; }

// Lowest square of *b, removed from the set.
inline int next_bit(bitboard *b) {
  int s = first_bit(*b);
  *b &= *b - 1;
  return s;
}

inline int count_bit(bitboard b) { return std::popcount(b); }

// Same result as count_bit for sets of at most 15 members, its only callers.
inline int count_bit_max15(bitboard b) { return std::popcount(b); }

void print_bitboard(bitboard b);

// Builds the magic databases and every table above, once.
void init_bitboard();
