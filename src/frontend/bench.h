// The two command-line modes: "bench", a fixed-depth search of sixteen
// positions whose node total fingerprints the search, and the EPD runner,
// which scores the engine's moves against a test file's best moves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

constexpr uint64_t BENCH_DEFAULT_HASH = uint64_t(32) << 20;

// The decimal digits at the start of text (no sign, no blanks), saturated to
// the largest value; 0 when text does not start with a digit.
uint64_t my_atoull(const char *text);

// Searches the sixteen benchmark positions to their table depth (or to depth
// when it is not 0) with an emptied table each, printing "fen: ..., depth: ..."
// before each search; returns the node total. Control.verbose must be set by the caller.
uint64_t bench_positions(Board *b, int depth);
// "bench": the positions above at depth 12, then "nodes = ...\ttime = ...".
void benchmark(uint64_t hash_bytes);

// One operation of an EPD line: an opcode, its operands (a quoted string is
// one operand, without its quotes), and where it stands in the line.
struct EpdOperation {
  std::string opcode;
  std::vector<std::string> operands;
  size_t start = 0;      // offset of the opcode
  std::string text;      // the operands as written, up to the ";"
  bool closed = false;   // ended by a ";" (not by the end of the line)
};
// The operations after the position: the four fields, and a move clock and
// number when the line gives them as a full FEN does.
std::vector<EpdOperation> epd_operations(const std::string &line);
// Whether one of the moves (standard or the engine's algebraic notation)
// names m in position b.
bool epd_names_move(const Board *b, const std::vector<std::string> &moves, move m);
// Searches every position of an EPD file within time milliseconds and nodes
// (0 = none) each, and prints the moves that missed and the score: solved
// when the move is one of the best moves ("bm") and none of the moves to
// avoid ("am").
void run_epd(const char *path, uint64_t hash_bytes, int time, uint64_t nodes);

// Allocates the hash table for a command-line mode. A size below 1 MB gets
// the default 32 MB, and a size the machine cannot give the largest table it
// can; either is said in one line naming routine.
void bench_alloc_hash(const char *routine, uint64_t hash_bytes);

// The command-line settings, with their defaults.
struct CommandLine {
  uint64_t hash_bytes = BENCH_DEFAULT_HASH;
  int time = 1000;  // milliseconds per EPD position
  uint64_t nodes = 0;
  int threads = 1;  // search threads, brought into 1..MAX_THREADS
  std::vector<std::string> unusable;  // a message for each value that is not a number
  std::vector<std::string> clamped;   // a message for each hash size brought into range
};
// Reads "hash=", "time=", "nodes=" and "threads=" from the arguments after
// the first. A value must be a whole decimal number: anything else leaves the
// setting at its default, with a message. A hash size is brought into the
// Hash option's range, with a message when it is outside; a thread count
// into 1..MAX_THREADS; a time too large for int saturates.
CommandLine parse_command_line(int argc, char **argv);
// Runs "bench" or the EPD file named by argv[1]; returns the exit status.
// "bench" says which values it could not use and goes on; the EPD runner
// ends with status 1 on a value that is not a number.
int command_line(int argc, char **argv);
