#include "search/strength.h"

#include <algorithm>
#include <cmath>

namespace {

// Measured points (docs/strength.md): from 1500 up a node budget alone
// played even with the reference at the same setting; below, each point was
// set so that it scores about 200 Elo below the point above it. Between two
// points the budget grows geometrically, the spread and the overlooked share
// change linearly, and the depth and the lines are the lower point's.
struct LevelPoint {
  int elo;
  Level level;
};
constexpr LevelPoint Points[] = {
    {400, {150, 1, 8, 420, 850}},   {600, {190, 1, 7, 340, 700}},
    {800, {255, 1, 6, 238, 475}},   {1000, {350, 2, 4, 160, 290}},
    {1200, {490, 3, 3, 85, 150}},   {1400, {700, 4, 3, 25, 30}},
    {1500, {1024, 0, 1, 0, 0}},     {1800, {7500, 0, 1, 0, 0}},
    {2000, {90000, 0, 1, 0, 0}},    {2150, {400000, 0, 1, 0, 0}},
};
constexpr int PointCount = int(sizeof Points / sizeof Points[0]);
static_assert(Points[0].elo == ELO_MIN && Points[PointCount - 1].elo == ELO_MAX);

// The Skill Levels 0..19: a hundred Elo a level up to 1900, then sixty.
constexpr int SkillElo[SKILL_MAX] = {400,  500,  600,  700,  800,  900,  1000,
                                     1100, 1200, 1300, 1400, 1500, 1600, 1700,
                                     1800, 1900, 1970, 2030, 2090, 2150};

}  // namespace

Level level_of_elo(int elo) {
  elo = std::clamp(elo, ELO_MIN, ELO_MAX);
  int i = 1;
  while (i < PointCount - 1 && Points[i].elo < elo) i++;
  const LevelPoint &a = Points[i - 1], &b = Points[i];
  if (elo == b.elo) return b.level;
  double t = double(elo - a.elo) / double(b.elo - a.elo);
  Level l = a.level;
  l.nodes = uint64_t(std::llround(double(a.level.nodes) * std::pow(double(b.level.nodes) / double(a.level.nodes), t)));
  l.spread = int(std::lround(a.level.spread + t * (b.level.spread - a.level.spread)));
  l.overlook = int(std::lround(a.level.overlook + t * (b.level.overlook - a.level.overlook)));
  return l;
}

int skill_elo(int skill) { return SkillElo[std::clamp(skill, 0, SKILL_MAX - 1)]; }

uint64_t strength_nodes(int elo) { return level_of_elo(elo).nodes; }
