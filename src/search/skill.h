// The choice a level below full strength makes among the best root lines,
// and the random sequence behind it and behind the far captures a level
// overlooks.
#pragma once

#include <cstdint>

// The next number of a small random sequence kept in *state (splitmix64).
uint64_t skill_random(uint64_t *state);

// The sequence of every level's choices: seeded from the clock when the
// program starts; a test sets it to replay the same choices.
uint64_t *skill_state();
inline void skill_seed(uint64_t seed) { *skill_state() = seed; }

// Which of the count lines (scores best first, as the search orders them) a
// level plays: the one whose score plus a uniform draw from 0..spread is the
// largest; ties go to the better line. Always 0 for a spread of 0 or one
// line. Mate scores are compared as they are, so a found mate stays chosen
// whenever the spread cannot bridge the gap.
int skill_pick(const int *scores, int count, int spread, uint64_t *state);

// Whether a level that overlooks per mille of the far captures misses the
// capture m (its squares from and to, packed as the caller likes) in the
// position of key: the same answer for the same position and move all
// through one search, another for the next search's salt.
inline bool skill_overlooks(uint64_t key, uint32_t m, uint64_t salt, int per_mille) {
  uint64_t z = key ^ salt ^ (uint64_t(m) * 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return int((z ^ (z >> 31)) % 1000) < per_mille;
}
