// The table prefetches the searches issue: a slot starts loading while the
// node does other work, so that its probe finds it in cache.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/tt.h"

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
