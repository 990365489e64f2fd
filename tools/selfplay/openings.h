// Where each game pair starts: a fixed line, random plies from the seed, a
// Chess960 start position, or the positions of an openings file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace selfplay {

// A start position (empty fen: the initial one) and the coordinate moves
// played from it before the engines take over.
struct Opening {
  std::string fen, moves;
};

// The positions of an openings file as full FENs: one FEN or EPD line each
// (EPD operations after the fourth field are dropped; the move counters are
// kept when the line has them), blank lines and "#" lines skipped. False, after
// a message, when the file cannot be read or a line holds no playable position.
bool read_openings(const std::string &path, bool chess960, std::vector<std::string> *out);
// The opening of game pair `pair`: the positions of starts in turn when
// there are any, else a Chess960 start position from the seed, else one of
// the fixed lines and then six random plies from the seed.
Opening opening_for(int pair, uint64_t seed, bool chess960, const std::vector<std::string> &starts);

}  // namespace selfplay
