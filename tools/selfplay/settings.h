// The match's settings, from the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace selfplay {

// Times are in milliseconds; engine[k] and options[k] belong to engine k+1.
struct Settings {
  int games = 10;
  int64_t time = 1000, inc = 10, margin = 2000;  // clock, increment, grace before a hang
  std::string engine[2];
  int jobs = 1;               // games played at once
  std::string pgn, openings;  // files; empty when not given
  uint64_t seed = 1;
  int hash = 16;
  int max_plies = 600;  // a longer game is adjudicated a draw
  bool ponder = false;
  bool chess960 = false;
  bool scores = false;  // each engine move's reported score in the PGN
  std::vector<std::string> options[2];  // NAME=VALUE, for engine1 and engine2
};

// Reads the arguments after the program name into *s; false, after a
// message naming the argument, on one it does not know or one without its
// value, and false when the games, the clock or the increment are out of
// range.
bool parse_args(int argc, char **argv, Settings *s);
// The usage text, for a false parse_args.
extern const char Usage[];

}  // namespace selfplay
