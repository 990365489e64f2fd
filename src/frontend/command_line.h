// The command line: "bench" or an EPD file, and the settings after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/mode_hash.h"

// The command-line settings, with their defaults.
struct CommandLine {
  uint64_t hash_bytes = BENCH_DEFAULT_HASH;
  int time = 1000;  // milliseconds per EPD position
  uint64_t nodes = 0;
  int threads = 1;  // search threads, brought into 1..MAX_THREADS
  std::string syzygy;  // the EPD runner's tablebase folders, as for SyzygyPath
  bool nnue = false;      // evaluate with a network: nnue_file's, or the built-in one
  std::string nnue_file;
  std::vector<std::string> unusable;  // a message for each value that is not a number
  std::vector<std::string> clamped;   // a message for each hash size brought into range
};
// Reads "hash=", "time=", "nodes=", "threads=", "syzygy=", and "nnue" or
// "nnue=<file>" (the learned evaluation with the built-in network or the
// file's, as Use NNUE and EvalFile set it) from the arguments after the first. A value must be a whole decimal number: anything else leaves the
// setting at its default, with a message. A hash size is brought into the
// Hash option's range, with a message when it is outside; a thread count
// into 1..MAX_THREADS; a time too large for int saturates.
CommandLine parse_command_line(int argc, char **argv);
// Runs "bench" or the EPD file named by argv[1]; returns the exit status.
// Only the EPD runner opens the tablebases of "syzygy=": bench never uses any.
// "bench" says which values it could not use and goes on; the EPD runner
// ends with status 1 on a value that is not a number.
int command_line(int argc, char **argv);
