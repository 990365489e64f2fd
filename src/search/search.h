// The two searches of a worker, and the prefetches they issue.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/control.h"
#include "search/tt.h"
#include "search/worker.h"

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
  uint64_t k = st->key ^ zobrist_turn ^ b->castle_key[st->crights] ^ zobrist[us][piece][m.fsq] ^
               zobrist[us][m.promotion != NO_PIECE ? m.promotion : piece][m.tsq];
  if (victim != NO_PIECE) k ^= zobrist[us ^ 1][victim][m.tsq];
  prefetch_entry(k);
}

// The principal search and the quiescence search of the worker's board, at
// distance ply from the root, info the ply's record of the worker's stack.
// Both return a fail-soft score for the side to move; after a stop, what they
// return is not used.
int search(SearchWorker *w, int alpha, int beta, int depth, int ply, bool is_pv, SearchInfo *info);
int qsearch(SearchWorker *w, int alpha, int beta, int depth, int ply, bool is_pv, SearchInfo *info);
