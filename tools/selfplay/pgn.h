// The games in standard PGN, for PGN readers and databases.
#pragma once

#include <cstdio>
#include <string>

#include "game.h"
#include "settings.h"

namespace selfplay {

// Appends game g to f: the seven standard tags in their order, Variant for a
// Chess960 game, SetUp and FEN when the game did not start from the initial
// position, then the moves, a comment that says how the game ended, and the
// result, in lines of at most 80. names[k] is engine k+1's name.
void write_pgn_game(FILE *f, const Game &g, const Settings &s, const std::string names[2],
                    const std::string &date);
// Today's date as PGN writes it, 2024.05.17.
std::string pgn_date();

}  // namespace selfplay
