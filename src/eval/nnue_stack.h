// The accumulators of one searcher: the slots per position record, the
// cache of a king-bucketed network, and the rows of the first layer a piece
// reads.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "eval/nnue_file.h"

// A search path covers at most MAX_PLY + 1 consecutive records: with more
// slots than that, each record of the path has a slot of its own.
constexpr int NNUE_SLOTS = 256;

// The accumulators of one searcher (a search worker, the "eval" command).
// Slot game_ply % NNUE_SLOTS holds both views of the record at that game
// ply, [white view][hidden] then [black view][hidden], when filled and key
// is that record's placement key; values are of the network net_id. A slot
// whose key matches holds the right values whatever record filled it, as
// they depend on the placement only.
// With a king-bucketed network, cache holds per view and orientation
// (nnue_orientation) the accumulator of the pieces cache_bb[view][o] (the
// board's piece_bb when it was last brought up to date), when cache_valid:
// a king move to another orientation starts from it and pays for the pieces
// that differ, not for all of them.
struct NnueStack {
  int16_t *values = nullptr;  // [NNUE_SLOTS][2][hidden], 64-byte aligned
  int hidden = 0;
  uint64_t net_id = 0;
  uint64_t key[NNUE_SLOTS] = {};
  bool filled[NNUE_SLOTS] = {};
  int16_t *cache = nullptr;  // [2][NNUE_MAX_ORIENTATIONS][cache_hidden], 64-byte aligned
  int cache_hidden = 0;
  bool cache_valid[2][NNUE_MAX_ORIENTATIONS] = {};
  bitboard cache_bb[2][NNUE_MAX_ORIENTATIONS][2][6];
  NnueStack() = default;
  NnueStack(const NnueStack &) = delete;
  NnueStack &operator=(const NnueStack &) = delete;
  ~NnueStack() {
    nnue_free(values);
    nnue_free(cache);
  }
  int16_t *slot_values(int game_ply) { return values + size_t(game_ply & (NNUE_SLOTS - 1)) * 2 * size_t(hidden); }
};

// The feature of a piece of colour c and kind k on square sq seen by view v
// (input set 1; a king-bucketed network takes nnue_oriented_input of it).
inline int nnue_feature(int v, int c, int k, int sq) { return (c == v ? 0 : 384) + 64 * k + (v == 0 ? sq : sq ^ 56); }
// The orientation of view v on board b for a king-bucketed network.
inline int nnue_view_orientation(const NnueNet &net, int v, const Board *b) {
  return net.orientation[v][b->king_pos[v]];
}
// The row of ft_weight for a piece (piece_place) in view v under
// orientation o (0 for a version 1 network).
inline const int16_t *nnue_row(const NnueNet &net, int v, PiecePlace p, int o) {
  return net.ft_weight +
         size_t(nnue_oriented_input(nnue_feature(v, place_colour(p), place_kind(p), place_square(p)), o)) *
             size_t(net.hidden);
}
