// King safety: enemy pieces bearing on the king's surroundings, distance
// from a castled square, and the pawn shield. Opening score only.
#include <algorithm>
#include <cstring>

#include "bitboard/magic.h"
#include "eval/eval.h"

int KingDistanceToSafety[2][64];
bool EvalInitialized = false;

void init_eval() {
  if (EvalInitialized) return;
  EvalInitialized = true;
  for (int s = 0; s < 64; s++) {
    KingDistanceToSafety[WHITE][s] = std::min(KingDistance[s][B1], KingDistance[s][G1]);
    KingDistanceToSafety[BLACK][s] = std::min(KingDistance[s][B8], KingDistance[s][G8]);
  }
}

namespace {

// Counts, for each square of targets, the attackers among pieces that reach
// it with the given attack function; adds them to count (less one where our
// pieces cover the square) and, times the kind's weight, to weight.
template <typename Reach>
void tally(bitboard targets, bitboard covered, int kind_weight, int *count, int *weight, Reach reach) {
  while (targets) {
    int t = next_bit(&targets);
    int n = count_bit(reach(t));
    if (!n) continue;
    *weight += kind_weight * n;
    *count += n - ((covered & Bit[t]) != 0);
  }
}

int penalty(const Board *b, int us) {
  const int them = us ^ 1, k = b->king_pos[us];
  const GameInfo *st = b->st;
  const bitboard(&att)[7] = st->attacks[them];
  const bitboard shelterless = ~(b->piece_bb[them][PAWN] | st->attacks[us][PAWN]);
  const bitboard zone = KAttacks[k] & shelterless;
  const bitboard covered = st->attacks[us][KNIGHT] | st->attacks[us][BISHOP] |
                           st->attacks[us][ROOK] | st->attacks[us][QUEEN];
  int count = 0, weight = 0;

  // Knights on the king's neighbours and on the squares they would check from.
  const bitboard knights = b->piece_bb[them][KNIGHT];
  tally((KAttacks[k] | NAttacks[k]) & att[KNIGHT] & shelterless, covered, 3, &count, &weight,
        [&](int t) { return NAttacks[t] & knights; });
  // Sliders are counted through others of their kind on the same line.
  const bitboard rq = b->piece_bb[them][ROOK] | b->piece_bb[them][QUEEN];
  tally(zone & (att[ROOK] | att[QUEEN]), covered, 4, &count, &weight,
        [&](int t) { return rq & RPseudoAttacks[t] & rook_attack(t, st->occ & ~rq); });
  const bitboard bq = b->piece_bb[them][BISHOP] | b->piece_bb[them][QUEEN];
  tally(zone & (att[BISHOP] | att[QUEEN]), covered, 3, &count, &weight,
        [&](int t) { return bq & BPseudoAttacks[t] & bishop_attack(t, st->occ & ~bq); });

  for (bitboard p = b->piece_bb[them][PAWN] & PawnsAttacking[us][k]; p;) {
    int n = count_bit(PAttacks[them][next_bit(&p)] & zone);
    count += n;
    weight += 2 * n;
  }

  const int shield = count_bit(b->piece_bb[us][PAWN] & Shield[us][k]);
  const int dist = KingDistanceToSafety[us][k];
  return (count + dist + 3 - shield) * (weight + 9 - 3 * shield);
}

}  // namespace

void eval_safety(const Board *b, PhaseScore *score) {
  for (int us = WHITE; us <= BLACK; us++) score->op[us] -= penalty(b, us);
}
