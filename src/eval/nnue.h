// The learned evaluation: accumulators kept per position record, brought up
// to date from an earlier one by the moves between them, and the network's
// output for the side to move.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "eval/nnue_file.h"

// A search path covers at most MAX_PLY + 1 consecutive records: with more
// slots than that, each record of the path has a slot of its own.
constexpr int NNUE_SLOTS = 256;
// The network's value is kept this far from mate and table-win scores.
constexpr int NNUE_MAX_EVAL = 20000;

// The accumulators of one searcher (a search worker, the "eval" command).
// Slot game_ply % NNUE_SLOTS holds both views of the record at that game
// ply, [white view][hidden] then [black view][hidden], when filled and key
// is that record's placement key; values are of the network net_id. A slot
// whose key matches holds the right values whatever record filled it, as
// they depend on the placement only.
struct NnueStack {
  int16_t *values = nullptr;  // [NNUE_SLOTS][2][hidden], 64-byte aligned
  int hidden = 0;
  uint64_t net_id = 0;
  uint64_t key[NNUE_SLOTS] = {};
  bool filled[NNUE_SLOTS] = {};
  NnueStack() = default;
  NnueStack(const NnueStack &) = delete;
  NnueStack &operator=(const NnueStack &) = delete;
  ~NnueStack() { nnue_free(values); }
};

// The learned evaluation's score in centipawns for the side to move: 0 for
// a draw of the king-and-pawn bitbase, the network's value otherwise.
int nnue_evaluate(NnueStack *s, const Board *b, const NnueNet &net);
// The network's value, within +-NNUE_MAX_EVAL; s's accumulator of the
// current record is brought up to date first (from the nearest filled record
// below it when that is cheaper than building it from the board).
int nnue_network_value(NnueStack *s, const Board *b, const NnueNet &net);
// The accumulator of b's current record as nnue_evaluate leaves it (both
// views), and one built from the board alone into out[2 * hidden]: for the
// tests that hold the two equal.
const int16_t *nnue_accumulator(NnueStack *s, const Board *b, const NnueNet &net);
void nnue_fresh_accumulator(const Board *b, const NnueNet &net, int16_t *out);
// The feature of a piece of colour c and kind k on square sq seen by view v.
inline int nnue_feature(int v, int c, int k, int sq) { return (c == v ? 0 : 384) + 64 * k + (v == 0 ? sq : sq ^ 56); }
// The output bucket of a position with `pieces` pieces.
inline int nnue_bucket(int pieces, int buckets) {
  const int b = (pieces - 2) * buckets / 31;
  return b < 0 ? 0 : b >= buckets ? buckets - 1 : b;
}
