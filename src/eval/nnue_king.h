// King buckets of a version 2 network (docs/network.md): the own king's
// square picks one of a few sets of input weights, and a king on the e-h
// files sees the board mirrored left to right, so that every set is
// trained for a king on the a-d files.
#pragma once

#include <cstdint>

constexpr int NNUE_MAX_KING_BUCKETS = 8;
// King buckets times accumulators per view: 8 at 256, 4 at 512, so that
// the file stays small.
constexpr int NNUE_MAX_KING_WEIGHTS = 2048;
// Orientations: a bucket and whether the view is mirrored.
constexpr int NNUE_MAX_ORIENTATIONS = 2 * NNUE_MAX_KING_BUCKETS;

// A named map of the king's half board to its buckets: map[4 * rank + file]
// for files a-d (0-3) and ranks 1-8 (0-7) as the view sees them (black's
// view flipped top to bottom).
struct NnueKingLayout {
  const char *name;
  int buckets;
  uint8_t map[32];
};

// The layout called name ("4", "8", ...), or null: the trainer's choices.
const NnueKingLayout *nnue_king_layout(const char *name);

// The orientation of view v (0 white, 1 black) with its own king on
// king_sq, for a map of the king's half board: 2 * bucket + mirrored.
inline int nnue_orientation(const uint8_t map[32], int v, int king_sq) {
  const int s = v == 0 ? king_sq : king_sq ^ 56;
  const int mirrored = (s & 7) >= 4;
  return 2 * map[4 * (s >> 3) + ((s & 7) ^ (mirrored ? 7 : 0))] + mirrored;
}

// The input of a version 2 network for the feature f of input set 1
// (nnue_feature) under orientation o: the bucket's block of 768, the square
// mirrored with the king.
inline int nnue_oriented_input(int f, int o) { return (o >> 1) * 768 + (f ^ (o & 1 ? 7 : 0)); }
