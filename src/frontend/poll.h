// Standard input for the command loop and for the poll a running search makes
// every 1024 nodes (event(), uci.h). The line reader and the waiting-input
// test share one buffer, so input already read ahead counts as waiting.
#pragma once

#include <string>

// Reads one whole line of standard input, whatever its length, into *line
// without its newline (a carriage return is kept). A last line without a
// newline still counts. False at the end of input or on a read error.
bool read_input_line(std::string *line);

// True when reading a line would find data at once: text already read ahead,
// a readable descriptor, or the end of input. Never waits.
bool input_available();
