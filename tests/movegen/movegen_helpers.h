// Shared by the move generation tests: table set-up, a board to work on, and
// move lists as coordinate texts ("d5c6ep" marks an en-passant capture).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bitboard/bitboard.h"
#include "bitboard/zobrist.h"
#include "board/board.h"
#include "core/psq.h"
#include "movegen/movegen.h"
#include "movegen/notation.h"

namespace mg_test {

inline void init_tables() {
  init_bitboard();
  init_zobrist();
}

// One board for all tests of a program: a Board is too large for the stack.
inline Board &board() {
  static Board b;
  return b;
}

// Loads fen into board(), as a Chess960 position when chess960 is set; a
// failure names the FEN.
inline ::testing::AssertionResult load(const char *fen, bool chess960 = false) {
  init_tables();
  if (load_fen(&board(), fen, chess960)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "load_fen rejected \"" << fen << "\"";
}
inline ::testing::AssertionResult load960(const char *fen) { return load(fen, true); }

inline std::string text(move m) {
  char s[6];
  move_to_string(m, s);
  return std::string(s) + (m.ep ? "ep" : "");
}

inline std::vector<std::string> texts(const move *begin, const move *end) {
  std::vector<std::string> v;
  for (const move *m = begin; m < end; m++) v.push_back(text(*m));
  return v;
}

inline std::vector<move> legal_moves(const Board *b) {
  move list[MAX_MOVES];
  move *end = gen_moves(b, list);
  std::vector<move> v;
  for (move *m = list; m < end; m++) v.push_back(*m);
  return v;
}

// The moves of list that start on sq, in list order.
inline std::vector<std::string> from_square(const std::vector<std::string> &list, const char *sq) {
  std::vector<std::string> v;
  for (const std::string &m : list)
    if (m.compare(0, 2, sq) == 0) v.push_back(m);
  return v;
}

// The move named by coordinate text in the current position of board().
inline move parse(const char *s) { return string_to_move(&board(), s); }

using Moves = std::vector<std::string>;

// Plays a random legal move on board(); false at mate or stalemate.
inline bool random_step(std::mt19937 &rng) {
  std::vector<move> moves = legal_moves(&board());
  if (moves.empty()) return false;
  play(&board(), moves[rng() % moves.size()]);
  return true;
}

// Start positions for random games: the perft positions, positions in check
// and positions with an en-passant capture available.
inline const std::vector<const char *> &game_starts() {
  static const std::vector<const char *> fens = {
      StartFen,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
      "8/8/8/3k4/3pP3/8/8/4K3 b - e3 0 1",
      "4k3/8/8/K1pP3r/8/8/8/8 w - c6 0 1",
      "r3k2r/8/8/1B6/8/8/8/R3K2R b KQkq - 0 1",
      "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R w KQkq - 0 1",
  };
  return fens;
}

// The same for Chess960 boards (load960): start positions with the king or a
// rook on its castling destination, kings beside their rooks, a rook
// screening the king's destination, and open back ranks.
inline const std::vector<const char *> &chess960_starts() {
  static const std::vector<const char *> fens = {
      "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1",
      "bnrbkrqn/pppppppp/8/8/8/8/PPPPPPPP/BNRBKRQN w FCfc - 0 1",
      "rkrbbnnq/pppppppp/8/8/8/8/PPPPPPPP/RKRBBNNQ w CAca - 0 1",
      "qrkbbnrn/pppppppp/8/8/8/8/PPPPPPPP/QRKBBNRN w GBgb - 0 1",
      "1r1k2r1/ppp1bppp/2nqbn2/3pp3/3PP3/2NQBN2/PPP1BPPP/1R1K2R1 w GBgb - 0 1",
      "r1k1r3/pp1n1ppp/8/2pPp3/8/8/PPP2PPP/R1K1R3 w EAea e6 0 5",
      "rk4r1/pppppppp/8/8/8/8/PPPPPPPP/R4KR1 w GAga - 0 1",
      "r5kr/p6p/8/8/8/8/P6P/R5KR b HAha - 0 1",
      "4k3/8/8/8/8/8/8/rR1K3R w HB - 0 1",
  };
  return fens;
}

struct Start {
  const char *fen;
  bool chess960;
};
// Both lists above, the standard positions first.
inline std::vector<Start> all_starts() {
  std::vector<Start> v;
  for (const char *fen : game_starts()) v.push_back({fen, false});
  for (const char *fen : chess960_starts()) v.push_back({fen, true});
  return v;
}

}  // namespace mg_test
