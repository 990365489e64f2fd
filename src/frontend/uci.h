// The command loop: one line of standard input, one command. loop_step is
// also run from inside a search by the input poll.
#pragma once

#include <string>

#include "board/board.h"

// The command loop's board: the initial position from start-up, then
// whatever "position" sets up.
extern Board B;

// Start-up text: an empty line, name and version with the authors, one line
// of help, an empty line.
void print_banner();

// The interface mode: option defaults, unbuffered output, the hash table of
// the default size, the initial position, then loop_step until it returns
// false; frees the hash table.
void main_loop();

// Reads one line and runs it. Returns false when the program is to end
// ("quit", an empty line or one of spaces, the end of input, or one of these
// arriving during a search), true otherwise.
bool loop_step();

// The line as the loop reads it: a client may end its lines in CR LF and
// put tabs between words, so a final CR is dropped and tabs become spaces.
std::string command_text(const std::string &raw);

// Runs one line as loop_step does once it has read it; same result. A
// carriage return at its end is dropped and tabs count as spaces. During a
// search (or a perft) the lines that would change the board or the hash table
// wait until "bestmove" (or the count) has been written.
bool run_command(const std::string &line);

// The search's poll: runs every waiting line through loop_step until none is
// left or one of them stops the search. A "quit", an empty line or the end of
// input stops the search and makes the program end after "bestmove"; the poll
// then never looks at the input again.
void event();

// Holds a finished search's "bestmove": runs input lines as the poll does
// during a search (blocking on input, so without spinning) until "stop",
// "quit" or the end of input has arrived since "go" began; at once when one
// already has. After "quit" or the end of input the program ends once
// "bestmove" is out.
void wait_for_release();
// Ends the current hold as "stop" does (a ponderhit may, too).
void release_bestmove();

// Back to the command loop's state at start-up: no end of the program
// pending, no waiting lines. For a harness that runs many sessions in one
// process.
void reset_command_loop();
