// King and pawn against king, solved by retrograde analysis at start-up.
#include "eval/kpk.h"

#include "bitboard/bitboard.h"

uint32_t KPKBitbase[KPK_SIZE / 32];
bool KPKInitialized = false;

namespace {

using namespace kpk;

constexpr int BLACK_TO_MOVE = 1 << 12;
constexpr int PAWN_STEP = 4 << 13;  // one rank forward in the pawn number

uint8_t classify(int wk, int bk, int m, int p) {
  if (wk == p || wk == bk || bk == p || (KAttacks[wk] & Bit[bk])) return INVALID;
  if (m == 0 && (PAttacks[WHITE][p] & Bit[bk])) return INVALID;
  // Promotion that the black king cannot answer by taking the new queen.
  if (m == 0 && p >= A7) {
    int q = p + 8;
    if (wk != q && (KingDistance[bk][q] > 1 || (KAttacks[wk] & Bit[q]))) return WIN;
  }
  if (m == 1) {
    // No flight square (mate or stalemate): counted as a draw.
    if (!(KAttacks[bk] & ~(PAttacks[WHITE][p] | KAttacks[wk]))) return DRAW;
    // The black king takes the undefended pawn.
    if ((KAttacks[bk] & Bit[p]) && !(KAttacks[wk] & Bit[p])) return DRAW;
  }
  if (bk == p + 8 && p <= H6) return DRAW;
  if (m == 0 && wk == p + 8 && bk == wk + 16 && p <= H4) return DRAW;
  if (bk == A8 && (p & 7) == 0) return DRAW;
  if ((wk & 7) == 0 && (p & 7) == 0 && wk > p && bk == wk + 2) return DRAW;
  return UNDECIDED;
}

// New value of an undecided position from the current values of its
// successors.
uint8_t recompute(const uint8_t *v, int i) {
  int wk = i & 63, bk = (i >> 6) & 63, m = (i >> 12) & 1;
  int pn = i >> 13;
  int p = (pn & 3) + 8 * (pn / 4 + 1);
  uint8_t r = 0;
  if (m == 0) {
    int base = i - wk + BLACK_TO_MOVE;
    for (bitboard b = KAttacks[wk]; b;) {
      r |= v[base + next_bit(&b)];
      if (r & WIN) return WIN;
    }
    if (p <= H6) {
      r |= v[i + BLACK_TO_MOVE + PAWN_STEP];
      if (p <= H2 && wk != p + 8 && bk != p + 8) r |= v[i + BLACK_TO_MOVE + 2 * PAWN_STEP];
    }
    return (r & WIN) ? WIN : (r & UNDECIDED) ? UNDECIDED : DRAW;
  }
  int base = i - (bk << 6) - BLACK_TO_MOVE;
  for (bitboard b = KAttacks[bk]; b;) {
    r |= v[base + (next_bit(&b) << 6)];
    if (r & DRAW) return DRAW;
  }
  return (r & UNDECIDED) ? UNDECIDED : WIN;
}

}  // namespace

int kpk_solve(uint8_t *v) {
  for (int i = 0; i < KPK_SIZE; i++) {
    int pn = i >> 13;
    v[i] = classify(i & 63, (i >> 6) & 63, (i >> 12) & 1, (pn & 3) + 8 * (pn / 4 + 1));
  }
  // Passes in index order, each seeing the values changed earlier in it,
  // until a whole pass changes nothing.
  int passes = 0;
  for (bool changed = true; changed; passes++) {
    changed = false;
    for (int i = 0; i < KPK_SIZE; i++) {
      if (v[i] != UNDECIDED) continue;
      uint8_t r = recompute(v, i);
      if (r != UNDECIDED) {
        v[i] = r;
        changed = true;
      }
    }
  }
  return passes;
}

void init_kpk() {
  uint8_t v[KPK_SIZE];  // work table, gone once the bits are packed
  kpk_solve(v);
  for (int w = 0; w < KPK_SIZE / 32; w++) {
    uint32_t word = 0;
    for (int b = 0; b < 32; b++)
      if (v[32 * w + b] == WIN) word |= 1u << b;
    KPKBitbase[w] = word;
  }
  KPKInitialized = true;
}
