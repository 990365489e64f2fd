/*
 * Picks a root line by adding a random draw to each score, with the randomness drawn from a
 * caller-held state that each draw advances.
 */
#include "search/skill.h"

#include <chrono>

uint64_t skill_random(uint64_t *state) {
  uint64_t z = (*state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t *skill_state() {
  static uint64_t state = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  return &state;
}

int skill_pick(const int *scores, int count, int spread, uint64_t *state) {
  if (count <= 1 || spread <= 0) return 0;
  int pick = 0;
  long long best = 0;
  for (int i = 0; i < count; i++) {
    long long v = scores[i] + (long long)(skill_random(state) % uint64_t(spread + 1));
    if (i == 0 || v > best) {
      best = v;
      pick = i;
    }
  }
  return pick;
}
