// Square sets: the primitives and the fixed geometry and leaper tables.
#pragma once

#include <bit>
#include <cstdint>

#include "core/types.h"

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

// A population-count instruction: x86's popcnt when enabled, and
// WebAssembly's own, which every WebAssembly machine has.
#if defined(__POPCNT__) || defined(__wasm__)
#define QF_HARDWARE_POPCOUNT 1
#endif

// Number of members. Without the hardware instruction the standard call goes
// to a library routine; the parallel bit sum is faster and exact.
inline int count_bit(bitboard b) {
#ifdef QF_HARDWARE_POPCOUNT
  return std::popcount(b);
#else
  b = b - ((b >> 1) & 0x5555555555555555ull);
  b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
  b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return int((b * 0x0101010101010101ull) >> 56);
#endif
}

// Number of members of a set of at most 15 (mobility-sized sets): the sum
// skips the byte step, which is exact only up to 15.
inline int count_bit_max15(bitboard b) {
#ifdef QF_HARDWARE_POPCOUNT
  return std::popcount(b);
#else
  b = b - ((b >> 1) & 0x5555555555555555ull);
  b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
  return int((b * 0x1111111111111111ull) >> 60);
#endif
}

void print_bitboard(bitboard b);

// Builds the magic databases and every table above, once.
void init_bitboard();
