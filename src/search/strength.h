// Playing strength on a rating scale (UCI_LimitStrength, UCI_Elo): a rating
// becomes a node budget per move, found by measurement against a reference
// whose own rating setting is calibrated to a public rating list (the
// table in docs/strength.md). Between two measured ratings the budget grows
// geometrically.
#pragma once

#include <cstdint>

// The range of ratings that were calibrated; the top is no more than the
// measured full strength at 10 s + 0.1 s on that scale.
constexpr int ELO_MIN = 1500;
constexpr int ELO_MAX = 2150;

// The node budget of one move at a rating (clamped into the range).
uint64_t strength_nodes(int elo);
