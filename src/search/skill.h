// Skill levels below full strength: a shallower search and a move chosen
// among the best root lines with a random margin that grows as the level
// falls, so that the weaker move is still one a player might choose.
#pragma once

#include <cstdint>

constexpr int SKILL_MAX = 20;  // full strength: the search as it is, nothing chosen

// The deepest iteration a level searches: 1 at level 0, 11 at level 19;
// 0 (no cap) at full strength.
inline int skill_depth(int level) { return level >= SKILL_MAX ? 0 : 1 + level / 2 + level / 10; }

// The root lines a level compares: 4 below full strength, else 1.
inline int skill_lines(int level) { return level >= SKILL_MAX ? 1 : 4; }

// The random margin in centipawns added to each line's score before the
// largest is taken: 240 at level 0, falling by 12 per level to 0 at full
// strength. A line worse than the best by more than the margin is never
// chosen.
inline int skill_margin(int level) { return level >= SKILL_MAX ? 0 : (SKILL_MAX - level) * 12; }

// The next number of a small random sequence kept in *state (splitmix64).
uint64_t skill_random(uint64_t *state);

// Which of the count lines (scores best first, as the search orders them) a
// level plays: the one whose score plus a uniform draw from 0..margin is the
// largest; ties go to the better line. Always 0 at full strength or for one
// line. Mate scores are compared as they are, so a found mate stays chosen
// whenever the margin cannot bridge the gap.
int skill_pick(const int *scores, int count, int level, uint64_t *state);
