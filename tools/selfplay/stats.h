// The match's report: a line for each game as it ends, and the totals.
#pragma once

#include <string>
#include <vector>

#include "game.h"
#include "settings.h"

namespace selfplay {

// The totals for engine1: its wins, draws and losses (an unfinished game is
// none of them), the pondering searches and ponderhits of both engines,
// and the games with a fault.
struct Tally {
  int win = 0, draw = 0, loss = 0;
  int ponders = 0, hits = 0;
  std::vector<const Game *> faults;
};

Tally tally(const std::vector<Game> &games);
// The line of a finished game: its number, who had which colour, the
// result, how it ended, and its fault if there was one. names[k] is engine
// k+1's name.
void print_game(const Game &g, const std::string names[2]);
// The totals of the match, played in `seconds`, and each game's fault.
void print_summary(const Tally &t, const Settings &s, const std::string names[2], double seconds);

}  // namespace selfplay
