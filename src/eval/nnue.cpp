// Accumulators from the records of the board's stack, and the network's
// output.
#include "eval/nnue.h"

#include <algorithm>

#include "eval/eval.h"
#include "eval/nnue_kernels.h"

namespace {

inline int slot_of(int game_ply) { return game_ply & (NNUE_SLOTS - 1); }

// The stack belongs to net: values sized for it, every slot emptied when it
// held another network's.
void prepare(NnueStack *s, const NnueNet &net) {
  if (s->net_id == net.id) return;
  if (s->hidden != net.hidden) {
    nnue_free(s->values);
    s->values = nnue_alloc(size_t(NNUE_SLOTS) * 2 * size_t(net.hidden));
    // Out of memory: nothing to keep the accumulators in. The caller sees
    // hidden 0 and builds its values without the stack.
    s->hidden = s->values ? net.hidden : 0;
  }
  if (net.king_buckets && s->cache_hidden != s->hidden) {
    nnue_free(s->cache);
    s->cache = nnue_alloc(size_t(2) * NNUE_MAX_ORIENTATIONS * size_t(s->hidden));
    // Out of memory: the bucketed update builds from the board instead.
    s->cache_hidden = s->cache ? s->hidden : 0;
  }
  std::fill(s->filled, s->filled + NNUE_SLOTS, false);
  std::fill(&s->cache_valid[0][0], &s->cache_valid[0][0] + 2 * NNUE_MAX_ORIENTATIONS, false);
  s->net_id = net.id;
}

inline int16_t *slot_values(NnueStack *s, int slot) { return s->values + size_t(slot) * 2 * size_t(s->hidden); }

// The row of view v for a piece on its square (piece_place).
inline const int16_t *row_of(const NnueNet &net, int v, PiecePlace p) {
  return net.ft_weight + size_t(nnue_feature(v, place_colour(p), place_kind(p), place_square(p))) * size_t(net.hidden);
}

// out (both views) = in plus the changes the move of a record made.
void apply_changes(const NnueNet &net, const PieceChanges &ch, const int16_t *in, int16_t *out) {
  const int h = net.hidden;
  for (int v = 0; v < 2; v++) {
    const int16_t *add[2], *sub[2];
    for (int i = 0; i < ch.on_count; i++) add[i] = row_of(net, v, ch.on[i]);
    for (int i = 0; i < ch.off_count; i++) sub[i] = row_of(net, v, ch.off[i]);
    Kernels->update(out + v * h, in + v * h, add, ch.on_count, sub, ch.off_count, h);
  }
}

// The record of the current position's stack at game ply g.
inline const GameInfo *record(const Board *b, int g) { return b->game_stack + g; }

// The centipawns (before the clamp) of the accumulators us and them, bucket b.
int nnue_output(const NnueNet &net, const int16_t *us, const int16_t *them, int bucket) {
  const int h = net.hidden;
  const int16_t *w = net.out_weight + size_t(bucket) * 2 * h;
  int64_t raw;
  if (net.activation == NNUE_SQUARED)
    raw = Kernels->squared(us, them, w, h, net.qa) / net.qa + int64_t(net.out_bias[bucket]);
  else
    raw = Kernels->clipped(us, them, w, h, net.qa) + int64_t(net.out_bias[bucket]);
  return int(std::clamp<int64_t>(raw * net.scale / (int64_t(net.qa) * net.qb), -1000000, 1000000));
}

}  // namespace

const int16_t *nnue_accumulator(NnueStack *s, const Board *b, const NnueNet &net) {
  prepare(s, net);
  if (!s->values) return nullptr;
  const int g = game_ply(b);
  const int top = slot_of(g);
  if (s->filled[top] && s->key[top] == record(b, g)->key) return slot_values(s, top);

  // The nearest record below whose slot is filled, as long as the moves
  // from it cost less than building from the board: about a row per piece
  // against a copy and two or three rows per move.
  const int budget = count_bit(b->st->occ) + 1;
  int from = g, cost = 0;
  bool found = false;
  while (from > 0 && from > g - (NNUE_SLOTS - 1)) {
    const GameInfo *r = record(b, from);
    cost += r->last_move == NoMove ? 1 : 3;
    if (cost >= budget) break;
    from--;
    const int sl = slot_of(from);
    if (s->filled[sl] && s->key[sl] == record(b, from)->key) {
      found = true;
      break;
    }
  }
  if (net.king_buckets) {
    nnue_bucketed_update(s, b, net, found ? from : -1);
  } else if (!found) {
    nnue_fresh_accumulator(b, net, slot_values(s, top));
  } else {
    for (int i = from + 1; i <= g; i++) {
      apply_changes(net, record(b, i)->changes, slot_values(s, slot_of(i - 1)), slot_values(s, slot_of(i)));
      s->filled[slot_of(i)] = true;
      s->key[slot_of(i)] = record(b, i)->key;
    }
  }
  s->filled[top] = true;
  s->key[top] = record(b, g)->key;
  return slot_values(s, top);
}

int nnue_evaluate(NnueStack *s, const Board *b, const NnueNet &net) {
  // The bitbase knows these exactly; the network only estimates them.
  if (count_bit(b->st->occ) == 3 && is_drawish(b) == 2) return 0;
  return nnue_network_value(s, b, net);
}

int nnue_network_value(NnueStack *s, const Board *b, const NnueNet &net) {
  const int16_t *acc = nnue_accumulator(s, b, net);
  alignas(64) static thread_local int16_t own[2 * NNUE_MAX_HIDDEN];
  if (!acc) {
    nnue_fresh_accumulator(b, net, own);
    acc = own;
  }
  const int h = net.hidden, us = b->turn;
  const int bucket = nnue_bucket(count_bit(b->st->occ), net.buckets);
  const int v = nnue_output(net, acc + us * h, acc + (us ^ 1) * h, bucket);
  return std::clamp(v, -NNUE_MAX_EVAL, NNUE_MAX_EVAL);
}
