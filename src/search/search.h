// The two searches and the search-control globals they poll.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/tt.h"

// Per-ply record of the search stack.
struct SearchInfo {
  move best;       // best move found at the node so far
  move tt_move;    // move to try first
  int reduction;   // late-move reduction chosen for the move being searched
  move killer[2];  // two most recent quiet moves that were best at this ply
};

extern uint64_t node_count;
extern uint64_t node_limit;   // 0 = none
extern int64_t start_clock;   // monotonic wall clock, milliseconds
extern int64_t time_clock;    // budget in milliseconds from start_clock; 0 = none
extern bool abort_search;        // set by "stop" or a limit; every node unwinds
extern bool Verbose;          // progress lines (driven by the Verbose option)

// Called every 1024 nodes once the limits have not stopped the search; the
// front end points it at its input poll. Null means no polling.
extern void (*search_poll)();

// Milliseconds on a monotonic wall clock.
int64_t now_ms();

// Run by every 1024th node: the node limit, then the time limit, set
// abort_search; otherwise search_poll (when set) serves waiting input.
void check_limits();

// Starts loading the table slot of a key, so that the node's probe a few
// steps later finds it in cache. Forced inline: a prefetch has no visible
// effect, so a call the compiler keeps out of line can be dropped whole.
[[gnu::always_inline]] inline void prefetch_entry(uint64_t key) {
  if (TT.count) __builtin_prefetch(&TT.table[key & (TT.count - 1)]);
}

// The same for the position after m, from the key it will most likely have
// (castling, en passant and a double push change it further; a wrong guess
// only costs the prefetch). Issued as soon as a move is picked, so that the
// memory access overlaps the pruning tests and the work of making the move.
[[gnu::always_inline]] inline void prefetch_child(const Board *b, move m) {
  const GameInfo *st = b->st;
  int us = b->turn;
  int piece = b->piece_on[m.fsq], victim = b->piece_on[m.tsq];
  uint64_t k = st->key ^ zobrist_turn ^ zobrist_castle[st->crights] ^ zobrist[us][piece][m.fsq] ^
               zobrist[us][m.promotion != NO_PIECE ? m.promotion : piece][m.tsq];
  if (victim != NO_PIECE) k ^= zobrist[us ^ 1][victim][m.tsq];
  prefetch_entry(k);
}

int search(Board *b, int alpha, int beta, int depth, int ply, bool is_pv, SearchInfo *info);
int qsearch(Board *b, int alpha, int beta, int depth, int ply, bool is_pv, SearchInfo *info);
