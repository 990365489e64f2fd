// Random positions of a table's material, for the tools that check the
// tables and the evaluations against them.
#pragma once

#include <cstring>
#include <random>
#include <string>

#include "board/board.h"

// A random legal placement of the material of a table name, side to move
// given, no castling; false when the placement drawn is not legal.
inline bool random_position(Board *b, const std::string &name, int turn, std::mt19937_64 &rng) {
  char rows[8][9] = {};
  for (auto &r : rows) memset(r, '1', 8);
  int colour = 0;
  for (char c : name) {
    if (c == 'v') {
      colour = 1;
      continue;
    }
    for (;;) {
      int s = int(rng() % 64);
      int r = s / 8;
      if (rows[r][s % 8] != '1') continue;
      if (c == 'P' && (r == 0 || r == 7)) continue;
      rows[r][s % 8] = colour ? char(c - 'A' + 'a') : c;
      break;
    }
  }
  std::string fen;
  for (int r = 7; r >= 0; r--) {
    fen += std::string(rows[r], 8);
    if (r) fen += '/';
  }
  fen += turn == WHITE ? " w - - 0 1" : " b - - 0 1";
  if (!load_fen(b, fen.c_str())) return false;
  // The side not to move must not be in check.
  return calc_checkers(b, b->turn ^ 1) == 0;
}
