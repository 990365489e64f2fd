// Playing strength: the node budget of a rating.
#include "search/strength.h"

#include <gtest/gtest.h>

namespace {

// A higher rating never gets fewer nodes, ratings outside the range get its
// ends' budgets, and every budget is at least one node.
TEST(Strength, BudgetGrowsWithTheRatingAndStaysInTheRange) {
  uint64_t before = strength_nodes(ELO_MIN);
  EXPECT_GE(before, 1u);
  for (int elo = ELO_MIN; elo <= ELO_MAX; elo += 10) {
    uint64_t now = strength_nodes(elo);
    EXPECT_GE(now, before) << elo;
    before = now;
  }
  EXPECT_GT(strength_nodes(ELO_MAX), 100 * strength_nodes(ELO_MIN));
  EXPECT_EQ(strength_nodes(ELO_MIN - 500), strength_nodes(ELO_MIN));
  EXPECT_EQ(strength_nodes(ELO_MAX + 500), strength_nodes(ELO_MAX));
  EXPECT_EQ(strength_nodes(-2000000000), strength_nodes(ELO_MIN));
}

}  // namespace
