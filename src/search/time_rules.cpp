#include "search/time_rules.h"

#include <algorithm>

#include "search/control.h"
#include "search/tunables.h"

bool soft_limit_reached(MoveStability *s, move best, int64_t elapsed) {
  s->iterations = best == s->best ? s->iterations + 1 : 0;
  s->best = best;
  const TimeBudget &b = Control.budget;
  if (b.time == 0 || b.max_time <= b.time) return false;
  const int64_t soft = b.time - Control.budget_from;
  // The share of the soft limit by the iterations the best move has kept, in
  // percent: a move that has just changed gets the whole budget and more.
  const int shares[6] = {tune::TimeShare0, tune::TimeShare1, tune::TimeShare2,
                         tune::TimeShare3, tune::TimeShare4, tune::TimeShare5};
  const int64_t share = shares[std::min(s->iterations, 5)];
  return elapsed >= Control.budget_from + soft * share / 100;
}
