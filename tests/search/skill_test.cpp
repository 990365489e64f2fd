// Skill levels' choice: the lines a level may play, how often it leaves the
// best one as its spread grows, the seed that replays it, and the share of
// far captures it overlooks.
#include "search/skill.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// How often each line is picked over many draws.
std::vector<int> picks(const std::vector<int> &scores, int spread, int draws = 4000) {
  std::vector<int> count(scores.size());
  uint64_t state = 12345;
  for (int i = 0; i < draws; i++) count[skill_pick(scores.data(), int(scores.size()), spread, &state)]++;
  return count;
}

TEST(Skill, NoSpreadOrOneLineTakesTheBest) {
  EXPECT_EQ(picks({10, 9, 8, 7}, 0), (std::vector<int>{4000, 0, 0, 0}));
  EXPECT_EQ(picks({10}, 400), (std::vector<int>{4000}));
}

// A line worse than the best by more than the spread is never played,
// whatever the draws: a blunder beyond it cannot happen.
TEST(Skill, NoLineBeyondTheSpreadIsChosen) {
  struct {
    int spread;
    std::vector<int> scores;
    std::vector<bool> possible;
  } cases[] = {
      {240, {50, 40, -300, -900}, {true, true, false, false}},
      {60, {100, 30, 20, 10}, {true, false, false, false}},  // gap 70
      {120, {0, -100, -130, -200}, {true, true, false, false}},
      {400, {29990, 200, 100, 0}, {true, false, false, false}},  // a mate stays chosen
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.spread);
    std::vector<int> n = picks(c.scores, c.spread);
    for (size_t i = 0; i < n.size(); i++) EXPECT_EQ(n[i] > 0, c.possible[i]) << "line " << i;
  }
}

// Close lines: the wider the spread, the more often a move other than the
// best is played.
TEST(Skill, WiderSpreadsLeaveTheBestMoreOften) {
  const std::vector<int> scores = {0, -10, -20, -30};
  int last_best = 0;
  for (int spread : {400, 200, 100, 40, 15}) {
    SCOPED_TRACE(spread);
    int best = picks(scores, spread)[0];
    EXPECT_GT(best, last_best);
    EXPECT_LT(best, 4000);
    last_best = best;
  }
}

// The same seed gives the same choices; another seed others.
TEST(Skill, TheSeedReplaysTheChoices) {
  const int scores[] = {0, -5, -10, -15, -20, -25};
  auto run = [&](uint64_t seed) {
    skill_seed(seed);
    std::vector<int> out;
    for (int i = 0; i < 64; i++) out.push_back(skill_pick(scores, 6, 300, skill_state()));
    return out;
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
}

// The share overlooked is the per mille asked (none at 0, all at 1000), the
// same answer for the same position, move and salt, and a fresh one with
// another salt.
TEST(Skill, OverlookedShareFollowsThePerMille) {
  for (int per_mille : {0, 100, 500, 900, 1000}) {
    SCOPED_TRACE(per_mille);
    int missed = 0, changed = 0;
    uint64_t state = 99;
    for (int i = 0; i < 20000; i++) {
      uint64_t key = skill_random(&state);
      uint32_t m = uint32_t(i % 4096);
      bool a = skill_overlooks(key, m, 1, per_mille);
      EXPECT_EQ(a, skill_overlooks(key, m, 1, per_mille));
      missed += a;
      changed += a != skill_overlooks(key, m, 2, per_mille);
    }
    EXPECT_NEAR(missed, 20 * per_mille, 400);
    if (per_mille > 0 && per_mille < 1000) {
      EXPECT_GT(changed, 1000);
    }
  }
}

}  // namespace
