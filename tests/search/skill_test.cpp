// Skill levels: the lines a weaker level may choose, and how often it leaves
// the best one as the level falls.
#include "search/skill.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// How often each line is picked over many draws.
std::vector<int> picks(const std::vector<int> &scores, int level, int draws = 4000) {
  std::vector<int> count(scores.size());
  uint64_t state = 12345;
  for (int i = 0; i < draws; i++) count[skill_pick(scores.data(), int(scores.size()), level, &state)]++;
  return count;
}

TEST(Skill, FullStrengthOrOneLineTakesTheBest) {
  EXPECT_EQ(picks({10, 9, 8, 7}, SKILL_MAX), (std::vector<int>{4000, 0, 0, 0}));
  EXPECT_EQ(picks({10}, 0), (std::vector<int>{4000}));
  EXPECT_EQ(skill_depth(SKILL_MAX), 0);
  EXPECT_EQ(skill_lines(SKILL_MAX), 1);
}

// A line worse than the best by more than the level's margin is never
// played, whatever the draws: a blunder beyond the margin cannot happen.
TEST(Skill, NoLineBeyondTheMarginIsChosen) {
  struct {
    int level;
    std::vector<int> scores;
    std::vector<bool> possible;
  } cases[] = {
      {0, {50, 40, -300, -900}, {true, true, false, false}},
      {15, {100, 30, 20, 10}, {true, false, false, false}},  // gap 70, margin 60
      {10, {0, -100, -130, -200}, {true, true, false, false}},
      {0, {29990, 200, 100, 0}, {true, false, false, false}},  // a mate stays chosen
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.level);
    std::vector<int> n = picks(c.scores, c.level);
    for (size_t i = 0; i < n.size(); i++) EXPECT_EQ(n[i] > 0, c.possible[i]) << "line " << i;
  }
}

// Close lines: the lower the level, the more often a move other than the
// best is played, and the shallower the search.
TEST(Skill, WeakerLevelsLeaveTheBestMoreOften) {
  const std::vector<int> scores = {0, -10, -20, -30};
  int last_best = 0, last_depth = 0;
  for (int level : {0, 5, 10, 15, 19}) {
    SCOPED_TRACE(level);
    int best = picks(scores, level)[0];
    EXPECT_GT(best, last_best);
    EXPECT_LT(best, 4000);
    EXPECT_GE(skill_depth(level), last_depth);
    last_best = best;
    last_depth = skill_depth(level);
  }
  EXPECT_EQ(skill_depth(0), 1);
}

}  // namespace
