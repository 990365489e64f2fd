// The network the learned evaluation uses: the one built into the program
// or a file's, and whether the search evaluates with it.
#pragma once

#include "eval/nnue_file.h"

// The network the search and "eval" use, or null for the specified
// evaluation: the loaded network while nnue_use(true) is in force. Changed
// only while no search runs.
extern const NnueNet *NnueInUse;

// Loads the network of path (the built-in one for null, "" or "<empty>"),
// which replaces the loaded one, and unless quiet says so in one "info
// string network ..." line. A file that cannot be used gets one
// "info string nnue_load(): <what is wrong> \"<file>\"" and the loaded
// network stays. Returns whether it loaded.
bool nnue_load(const char *path, bool quiet = false);
// Turns the learned evaluation on (loading the built-in network first when
// none is loaded) or off.
void nnue_use(bool on);
