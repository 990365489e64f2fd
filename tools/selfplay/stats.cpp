/*
 * Scores a match from engine1's side and prints it; the totals point into the caller's vector of
 * games, which must stay alive and unresized until the summary is printed.
 */
#include "stats.h"

#include <algorithm>
#include <cstdio>

namespace selfplay {

Tally tally(const std::vector<Game> &games) {
  Tally t;
  for (const Game &g : games) {
    if (!g.fault.empty()) t.faults.push_back(&g);
    t.ponders += g.ponders;
    t.hits += g.hits;
    // white is the index of the engine playing White: with white == 1, "0-1" is a win for engine1.
    // Any other string except "*" falls through to a loss.
    if (g.result == "1/2-1/2") t.draw++;
    else if (g.result == (g.white == 0 ? "1-0" : "0-1")) t.win++;
    else if (g.result != "*") t.loss++;
  }
  return t;
}

void print_game(const Game &g, const std::string names[2]) {
  // With white == 1 this gives names[1] (engine2) - names[0] (engine1), as 2 - 1 = 1.
  printf("game %d: %s (engine%d) - %s (engine%d): %s %s%s%s\n", g.index + 1,
         names[g.white].c_str(), g.white + 1, names[1 - g.white].c_str(), 2 - g.white,
         g.result.c_str(), g.reason.c_str(), g.fault.empty() ? "" : "  FAULT: ", g.fault.c_str());
  // Shows the line at once even when stdout is a pipe or file.
  fflush(stdout);
}

void print_summary(const Tally &t, const Settings &s, const std::string names[2], double seconds) {
  printf("\n%d games at %lld+%lld ms in %.1f s, %d at a time\n", s.games, (long long)s.time,
         (long long)s.inc, seconds, std::min(s.jobs, s.games));
  printf("engine1 %s: +%d =%d -%d against engine2 %s\n", names[0].c_str(), t.win, t.draw, t.loss,
         names[1].c_str());
  if (s.ponder) printf("pondering: %d searches, %d ended by a ponderhit\n", t.ponders, t.hits);
  printf("faults: %zu\n", t.faults.size());
  for (const Game *g : t.faults) printf("  game %d: %s\n", g->index + 1, g->fault.c_str());
}

}  // namespace selfplay
