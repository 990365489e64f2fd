// The EPD runner: scores the engine's moves against a test file's best moves
// (and moves to avoid).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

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
