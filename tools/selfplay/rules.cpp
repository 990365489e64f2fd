/*
 * Lists legal moves, matches them to coordinate text and decides when a game is over. set_up
 * stores the half-move clock on the caller's board, and ending_by_rule reads it for the fifty-move
 * draw and to bound its repetition scan. Only FEN loading shares state between threads, hence the
 * lock.
 */
#include "rules.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <mutex>

#include "common.h"
#include "core/psq.h"
#include "movegen/movegen.h"
#include "movegen/notation.h"

namespace selfplay {

namespace {
std::mutex FenLock;  // load_fen works through one shared scratch board
}  // namespace

std::vector<move> legal_moves(const Board *b) {
  move list[MAX_MOVES];
  return std::vector<move>(list, gen_moves(b, list));
}

std::string coord(move m) {
  char t[6];
  move_to_string(m, t);
  return t;
}

move find_move(const std::vector<move> &legal, const std::string &text) {
  for (move m : legal)
    if (coord(m) == text) return m;
  return NoMove;
}

bool dead_position(const Board *b) {
  bitboard heavy = 0, knights = 0, bishops = 0;
  for (int c = 0; c < 2; c++) {
    heavy |= b->piece_bb[c][PAWN] | b->piece_bb[c][ROOK] | b->piece_bb[c][QUEEN];
    knights |= b->piece_bb[c][KNIGHT];
    bishops |= b->piece_bb[c][BISHOP];
  }
  if (heavy) return false;
  int minors = std::popcount(knights) + std::popcount(bishops);
  if (minors <= 1) return true;
  const bitboard dark = 0xAA55AA55AA55AA55ull;
  // Two knights, or bishop and knight, play on; bishops count as dead only when all stand on one
  // square colour.
  return knights == 0 && ((bishops & dark) == bishops || (bishops & dark) == 0);
}

int set_up(Board *b, const std::string &fen, bool chess960) {
  std::vector<std::string> f = split(fen);
  {
    std::lock_guard<std::mutex> lock(FenLock);
    load_fen(b, fen.empty() ? StartFen : fen.c_str(), chess960);
  }
  // An empty or four-field FEN ends here, as move 1.
  if (f.size() < 6) return 1;
  b->st->rule50 = std::min(atoi(f[4].c_str()), 100);
  return std::max(atoi(f[5].c_str()), 1);
}

Ending ending_by_rule(const Board *b, const std::vector<uint64_t> &keys, int max_plies) {
  const char *colour[2] = {"White", "Black"};
  const int us = b->turn;
  // Tested first, so a mate on the hundredth half-move still wins.
  if (legal_moves(b).empty()) {
    if (b->st->checkers)
      return {us == WHITE ? "0-1" : "1-0", "normal", colour[us ^ 1] + std::string(" mates")};
    return {"1/2-1/2", "normal", "Draw by stalemate"};
  }
  if (dead_position(b)) return {"1/2-1/2", "normal", "Draw by insufficient material"};
  if (b->st->rule50 >= 100) return {"1/2-1/2", "normal", "Draw by the fifty-move rule"};
  int seen = 0;
  // Steps by two to keep the same side to move; d = 0 counts the current position, so matches at
  // 0, 4 and 8 make three.
  for (int d = 0; d <= b->st->rule50 && d < int(keys.size()); d += 2)
    if (keys[keys.size() - 1 - d] == keys.back()) seen++;
  if (seen >= 3) return {"1/2-1/2", "normal", "Draw by threefold repetition"};
  // keys includes the start position: with max_plies 600, 601 keys mean 600 plies played.
  if (int(keys.size()) > max_plies)
    return {"1/2-1/2", "adjudication",
            "Draw adjudicated after " + std::to_string(keys.size() - 1) + " plies"};
  return {};
}

}  // namespace selfplay
