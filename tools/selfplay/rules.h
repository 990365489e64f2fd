// The referee's board rules, from the engine's own move generator: the legal
// moves of a position, a move by its coordinate text, dead positions, and a
// board set up from a full FEN.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

namespace selfplay {

std::vector<move> legal_moves(const Board *b);
// The coordinate text of m ("e2e4", "e7e8q"; in Chess960 castling is the
// king onto its rook).
std::string coord(move m);
// The legal move whose coordinate text is text, or NoMove.
move find_move(const std::vector<move> &legal, const std::string &text);
// Only kings, or kings and one minor piece, or bishops all on one colour.
bool dead_position(const Board *b);
// Sets b up from a full FEN (the initial position when fen is empty), as a
// Chess960 position when chess960 is set, and returns its full-move number.
// The board reads four fields only, so the half-move clock is set here for
// the referee's fifty-move count.
int set_up(Board *b, const std::string &fen, bool chess960);

// How a game ends by rule before the side to move plays, or a null result
// while it goes on: mate, stalemate, a dead position, the fifty-move rule,
// the third repetition (keys holds the key of every position of the game,
// b's last), or a draw adjudicated once keys has more than max_plies plies.
struct Ending {
  const char *result = nullptr;  // PGN result: "1-0", "0-1", "1/2-1/2"
  const char *termination = "";  // "normal" or "adjudication"
  std::string reason;            // "White mates", "Draw by stalemate", ...
};
Ending ending_by_rule(const Board *b, const std::vector<uint64_t> &keys, int max_plies);

}  // namespace selfplay
