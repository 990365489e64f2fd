// One game between the two engines, refereed move by move: the board and
// its draws by rule, the clocks, the engines' faults, and pondering as under
// a GUI.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine.h"
#include "openings.h"
#include "settings.h"

namespace selfplay {

// A game: set up before it is played (index, white, opening), filled in
// as it is played. The moves are kept in standard notation for the PGN.
struct Game {
  int index = 0;
  int white = 0;  // which engine (0 = engine1) has white
  Opening opening;
  std::string result = "*";                  // PGN result
  std::string termination = "unterminated";  // PGN Termination tag value
  std::string reason;                        // how it ended, for the report and the PGN
  std::string fault;                         // empty when the game was clean
  std::vector<std::string> san;
  // For each ply of san: the last exact score its engine reported before
  // the move, from White's side, as a PGN eval ("0.35", "#-3"); empty for
  // the opening's plies and when no score came.
  std::vector<std::string> evals;
  int ponders = 0, hits = 0;  // "go ponder" searches, and those ended by a ponderhit
  int first_move = 1;  // full-move number of the first ply
  bool black_first = false;
  int64_t elapsed_ms = 0;
};

// Plays game g between engines[0] (engine1) and engines[1]; an engine
// still pondering or thinking when the game ends (the other side's fault
// ended it) is stopped and must answer with its "bestmove", so that the
// next game starts clean.
void play_game(Game *g, Engine engines[2], const Settings &s);

}  // namespace selfplay
