// The protocol commands that work on the command loop's board B: "position",
// "go", "perft", "eval" and "probe". Each handler takes the rest of its line after the
// command word and the space that follows it ("" when nothing follows).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

struct TimeBudget;

// Sets up B from "startpos" or "fen <FEN>" and plays the moves after
// "moves ". Every move must be legal where it is played; at the first bad one
// the position reached so far is kept and one message names the move.
void cmd_position(const char *args);
// Searches B within the given limits and answers "bestmove".
void cmd_go(const char *args);
// Counts the legal move paths of the given depth from B, by root move.
void cmd_perft(const char *args);
// Prints B as a diagram, its FEN and its evaluation report.
void cmd_eval();
// Prints what the tablebases say of B and of each legal move.
void cmd_probe();

// Plays the word at the start of s (up to a space or the end of the text) on
// b if it names a legal move in coordinates ("e2e4", "e7e8q"; text_to_move).
// Returns whether it was played.
bool play_move_text(Board *b, const char *s);

// The parameters of a "go" line; all zero (false, empty) until given.
struct GoParams {
  int wtime, btime, winc, binc, movetime, movestogo, depth;
  uint64_t nodes;
  bool has_wtime, has_btime;             // the clock was given, whatever its value
  bool infinite, ponder;
  int mate;                              // mate in at most this many moves; 0 = not asked
  std::vector<std::string> searchmoves;  // the move texts after "searchmoves", unchecked
};

// Reads a "go" line into *p, writing the messages for unknown parameters.
// "searchmoves" takes every word up to the next parameter name. Returns false
// (after its message) when a parameter lacks its value; what was read before
// it stays in *p, and "go" searches with that.
bool parse_go(const char *args, GoParams *p);
// The legal moves of b among the texts, in their order and each once; every
// text that is no legal move here is named in an "info string" line. When
// texts were given but none is legal, one more line says that every move
// is searched, and the result is empty, as it is for no texts.
std::vector<move> searchmoves_of(const Board *b, const std::vector<std::string> &texts);
// The two time budgets for the side to move `turn`, keeping time_buffer
// milliseconds on the clock; returns whether "bestmove" is held until
// "stop" ("infinite"). A clock of 0 or less is overdrawn: the move is due
// now, so the budget is the smallest one (or "movetime" when that is given
// too); a negative increment counts as none.
bool go_limits(const GoParams *p, int turn, int time_buffer, TimeBudget *limits);
// "ponderhit": the pondering search becomes a timed one, its budgets (from
// its own "go" line) counted from now; when it has already ended, its
// "bestmove" is released. Outside a "go ponder", a message.
void cmd_ponderhit();
// The reply expected after best, for "bestmove ... ponder": the hash
// table's move for the position after best when it is legal there, else the
// first legal move; NoMove when there is none (a mate or stalemate) or best
// is NoMove. Leaves b as it found it.
move ponder_reply(Board *b, move best);

// Set while the last "position" line was refused (its FEN could not be set
// up): "go" then searches nothing, says why and answers "bestmove 0000", and
// "eval", "perft" and "probe" only say why, as the interface's board is not
// B. A valid "position" clears it.
extern bool PositionRefused;
