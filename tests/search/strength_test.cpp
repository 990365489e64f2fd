// Playing levels: the settings of a rating, and the rating of a Skill Level.
#include "search/strength.h"

#include <gtest/gtest.h>

namespace {

// The measured points and a rating between two of them, as a table: what
// each does to the search and to the choice. From 1500 up a level is a node
// budget alone; below, the search shrinks and the choice widens.
TEST(Strength, LevelsOfTheMeasuredPoints) {
  struct {
    int elo;
    Level want;
  } cases[] = {
      {ELO_MIN, {150, 1, 8, 420, 850}},
      {600, {190, 1, 7, 340, 700}},
      {1000, {350, 2, 4, 160, 290}},
      {1100, {414, 2, 4, 123, 220}},  // between two points: the lower one's depth and lines
      {1400, {700, 4, 3, 25, 30}},
      {1450, {847, 4, 3, 13, 15}},
      {1500, {1024, 0, 1, 0, 0}},
      {1800, {7500, 0, 1, 0, 0}},
      {ELO_MAX, {400000, 0, 1, 0, 0}},
      {ELO_MIN - 300, {150, 1, 8, 420, 850}},  // outside the range: its ends
      {ELO_MAX + 300, {400000, 0, 1, 0, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.elo);
    const Level l = level_of_elo(c.elo);
    EXPECT_EQ(l.nodes, c.want.nodes);
    EXPECT_EQ(l.depth, c.want.depth);
    EXPECT_EQ(l.lines, c.want.lines);
    EXPECT_EQ(l.spread, c.want.spread);
    EXPECT_EQ(l.overlook, c.want.overlook);
  }
}

// A higher rating never searches less nor chooses more loosely, at every
// rating of the range.
TEST(Strength, HigherRatingsSearchMoreAndChooseCloser) {
  auto cap = [](int depth) { return depth == 0 ? 1000 : depth; };
  Level before = level_of_elo(ELO_MIN);
  for (int elo = ELO_MIN + 1; elo <= ELO_MAX; elo++) {
    SCOPED_TRACE(elo);
    const Level now = level_of_elo(elo);
    EXPECT_GE(now.nodes, before.nodes);
    EXPECT_GE(cap(now.depth), cap(before.depth));
    EXPECT_LE(now.lines, before.lines);
    EXPECT_LE(now.spread, before.spread);
    EXPECT_LE(now.overlook, before.overlook);
    EXPECT_GE(now.lines, 1);
    before = now;
  }
  EXPECT_EQ(strength_nodes(1800), level_of_elo(1800).nodes);
}

// The Skill Levels on the same scale (the table of docs/strength.md).
TEST(Strength, SkillLevelsNameRatings) {
  const struct {
    int skill, elo;
  } cases[] = {{0, ELO_MIN}, {1, 500}, {5, 900}, {10, 1400}, {15, 1900},
               {16, 1970},   {18, 2090}, {19, ELO_MAX}, {-4, ELO_MIN}};
  for (const auto &c : cases) EXPECT_EQ(skill_elo(c.skill), c.elo) << c.skill;
  for (int skill = 1; skill < SKILL_MAX; skill++) EXPECT_GT(skill_elo(skill), skill_elo(skill - 1)) << skill;
}

}  // namespace
