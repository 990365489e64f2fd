// Moves in standard algebraic notation, as PGN readers take them.
#pragma once

#include <string>
#include <vector>

#include "board/board.h"

namespace selfplay {

// Plays the legal move m on b (legal: b's legal moves) and returns it in
// standard algebraic notation.
std::string play_san(Board *b, move m, const std::vector<move> &legal);

}  // namespace selfplay
