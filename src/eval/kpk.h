// Exact bitbase of king and pawn against king, for a white pawn on the a- to
// d-files; other placements are mirrored onto it before the lookup.
#pragma once

#include <cstdint>

// Position index, 18 bits:
//   bits 0-5   white king square
//   bits 6-11  black king square
//   bit  12    side to move, 0 White (the pawn's side), 1 Black
//   bits 13-17 pawn number, file + 4 * (rank - 1), 0..23 for a2..d7
// Bit i of the table (bit i % 32 of word i / 32) is set when White wins.
constexpr int KPK_SIZE = 196608;
extern uint32_t KPKBitbase[KPK_SIZE / 32];
extern bool KPKInitialized;

inline int kpk_index(int wk, int p, int bk, int m) {
  return wk | bk << 6 | m << 12 | ((p & 7) + 4 * ((p >> 3) - 1)) << 13;
}

// Nonzero when White wins; the pawn must already be white and on files a-d.
inline uint32_t probe_kpk(int wk, int p, int bk, int m) {
  int i = kpk_index(wk, p, bk, m);
  return KPKBitbase[i >> 5] & (1u << (i & 31));
}

// Values of the work table, distinct bits so that successors can be or-ed.
namespace kpk {
enum : uint8_t { INVALID = 0, UNDECIDED = 1, DRAW = 2, WIN = 4 };
}

// Retrograde analysis into a work table of KPK_SIZE entries; returns the
// number of passes, the last of which changed nothing.
int kpk_solve(uint8_t *v);
// Solves and packs the won positions into KPKBitbase.
void init_kpk();
