// Playing levels on a rating scale (UCI_LimitStrength with UCI_Elo, and the
// Skill Level, which names a rating of the same scale): a rating becomes a
// smaller search and a choice among the best root moves. The scale is that
// of a reference whose own rating setting is calibrated to a public rating
// list; every figure below was found by matches (docs/strength.md).
#pragma once

#include <cstdint>

// The range of ratings that were calibrated; the top is no more than the
// measured full strength at 10 s + 0.1 s on that scale.
constexpr int ELO_MIN = 400;
constexpr int ELO_MAX = 2150;
constexpr int ELO_DEFAULT = 1500;

// What a level does to one move's search, and how it chooses the move.
//   nodes     node budget over all threads (the main worker checks it at
//             every node, so budgets below 1024 hold too)
//   depth     deepest iteration; 0 = no cap
//   lines     root lines searched and compared; 1 = the search's own move
//   spread    centipawns: each line's score gets a random 0..spread before
//             the largest is played, so no line worse by more is played
//   overlook  per mille: the share of far captures (three squares or more)
//             the search leaves out of a position's moves, its own and the
//             opponent's, so that a far piece is left hanging or taken
//             unseen as people do; 0 = none
struct Level {
  uint64_t nodes;
  int depth;
  int lines;
  int spread;
  int overlook;
};

// The level of a rating, clamped into ELO_MIN..ELO_MAX.
Level level_of_elo(int elo);

// The rating a Skill Level (0..19) plays at, from the table in
// docs/strength.md; SKILL_MAX (20) and above is full strength, with no level.
constexpr int SKILL_MAX = 20;
int skill_elo(int skill);

// The node budget of a rating (level_of_elo(elo).nodes).
uint64_t strength_nodes(int elo);
