// One self-play game for training data: the engine searches every move
// in-process to a fixed node budget, and the game's quiet positions become
// records with their scores and, once it is over, its result.
#pragma once

#include <cstdint>
#include <vector>

#include "record.h"

struct DataGameSettings {
  uint64_t nodes = 5000;   // node budget of every move's search
  uint64_t seed = 1;       // seed of the openings' random plies
  int max_plies = 400;     // a longer game is adjudicated drawn
  int opening_limit = 400;  // a game whose first search scores beyond this is dropped
  // Adjudication: a win once both sides' scores have said so (at least
  // win_score for the winner) for win_plies plies in a row; a draw from ply
  // draw_from on once draw_plies scores in a row were within draw_score.
  int win_score = 1500, win_plies = 6;
  int draw_from = 80, draw_score = 10, draw_plies = 12;
};

// What a game gave: its records and how it ended.
struct DataGame {
  std::vector<DataRecord> records;
  int white_result = 0;     // 1 White won, 0 drawn, -1 Black won
  bool adjudicated = false;
  bool dropped = false;     // the opening was too one-sided: no records
  int plies = 0;            // plies played, the opening's included
};

// Plays game number index (its opening from the match driver's openings, by
// index and seed) with the search of this process, which it clears first.
// The records are the positions where the side to move was not in check, the
// search's move was neither a capture nor a promotion, its score was neither
// a mate nor a table result, and the position had not been recorded before
// in this game. A game ended by adjudication has the adjudicated result and
// no position after the adjudication point.
DataGame play_data_game(int index, const DataGameSettings &s);

// Sets up the search for play_data_game: one thread, a hash table of
// hash_mb megabytes, no output, and the evaluation: the specified one for a
// null net, else the network of the file net ("" for the built-in one), as
// for the games of a network's next generation. False, after a message,
// when the table or the network cannot be had.
bool init_data_search(int hash_mb, const char *net = nullptr);
