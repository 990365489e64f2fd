// Accumulators built from the board, and those of a king-bucketed network:
// moves that keep each king's orientation update them as a version 1
// network's, a king that moves to another bucket or across the mirror line
// has its view rebuilt from the stack's cache of accumulators per
// orientation.
#include "eval/nnue_refresh.h"

#include <cstring>

#include "eval/nnue_kernels.h"

namespace {

// out (view v) = in plus the changes of a move, under orientation o.
void apply_view(const NnueNet &net, const PieceChanges &ch, int v, int o, const int16_t *in, int16_t *out) {
  const int16_t *add[2], *sub[2];
  for (int i = 0; i < ch.on_count; i++) add[i] = nnue_row(net, v, ch.on[i], o);
  for (int i = 0; i < ch.off_count; i++) sub[i] = nnue_row(net, v, ch.off[i], o);
  Kernels->update(out, in, add, ch.on_count, sub, ch.off_count, net.hidden);
}

// The square view v's king left in a move's changes, or -1 when it did not move.
int king_from(const PieceChanges &ch, int v) {
  for (int i = 0; i < ch.off_count; i++)
    if (place_kind(ch.off[i]) == KING && place_colour(ch.off[i]) == v) return place_square(ch.off[i]);
  return -1;
}
int king_to(const PieceChanges &ch, int v) {
  for (int i = 0; i < ch.on_count; i++)
    if (place_kind(ch.on[i]) == KING && place_colour(ch.on[i]) == v) return place_square(ch.on[i]);
  return -1;
}

// View v of b into out, from the cache entry of the view's orientation: the
// pieces added and removed since the entry was last brought up to date.
void refresh_view(NnueStack *s, const Board *b, const NnueNet &net, int v, int16_t *out) {
  const int h = net.hidden, o = nnue_view_orientation(net, v, b);
  if (!s->cache) {  // no memory for a cache: from the board
    alignas(64) static thread_local int16_t both[2 * NNUE_MAX_HIDDEN];
    nnue_fresh_accumulator(b, net, both);
    std::memcpy(out, both + v * h, sizeof(int16_t) * size_t(h));
    return;
  }
  int16_t *entry = s->cache + (size_t(v) * NNUE_MAX_ORIENTATIONS + size_t(o)) * size_t(h);
  bitboard(&had)[2][6] = s->cache_bb[v][o];
  if (!s->cache_valid[v][o]) {
    std::memcpy(entry, net.ft_bias, sizeof(int16_t) * size_t(h));
    std::memset(had, 0, sizeof had);
    s->cache_valid[v][o] = true;
  }
  const int16_t *add[128], *sub[128];
  int adds = 0, subs = 0;
  for (int c = 0; c < 2; c++)
    for (int k = PAWN; k <= KING; k++) {
      const bitboard now = b->piece_bb[c][k];
      for (bitboard x = now & ~had[c][k]; x; x &= x - 1) add[adds++] = nnue_row(net, v, piece_place(c, k, first_bit(x)), o);
      for (bitboard x = had[c][k] & ~now; x; x &= x - 1) sub[subs++] = nnue_row(net, v, piece_place(c, k, first_bit(x)), o);
      had[c][k] = now;
      // A kind adds at most 64 rows to either list: flushed before one could overflow.
      if (adds > 64 || subs > 64) {
        Kernels->update(entry, entry, add, adds, sub, subs, h);
        adds = subs = 0;
      }
    }
  Kernels->update(entry, entry, add, adds, sub, subs, h);
  std::memcpy(out, entry, sizeof(int16_t) * size_t(h));
}

}  // namespace

void nnue_fresh_accumulator(const Board *b, const NnueNet &net, int16_t *out) {
  const int h = net.hidden;
  for (int v = 0; v < 2; v++) {
    const int16_t *rows[64];
    int n = 0;
    const int o = net.king_buckets ? nnue_view_orientation(net, v, b) : 0;
    for (int c = 0; c < 2; c++)
      for (int k = PAWN; k <= KING; k++)
        for (bitboard x = b->piece_bb[c][k]; x; x &= x - 1)
          rows[n++] = net.ft_weight + size_t(nnue_oriented_input(nnue_feature(v, c, k, first_bit(x)), o)) * h;
    Kernels->update(out + v * h, net.ft_bias, rows, n, nullptr, 0, h);
  }
}

// Records from+1 .. g are filled one by one up to the first move that
// changes a view's orientation (there the board of that record is no longer
// at hand to refresh from); the top record then gets, per view, the cache's
// refresh if its orientation changed on the way, or the remaining moves
// applied to the last filled record otherwise.
void nnue_bucketed_update(NnueStack *s, const Board *b, const NnueNet &net, int from) {
  const int g = game_ply(b), h = net.hidden;
  int16_t *top = s->slot_values(g);
  if (from < 0) {
    for (int v = 0; v < 2; v++) refresh_view(s, b, net, v, top + v * h);
    return;
  }
  if (from == g - 1) {  // the usual case: one move, no walk back
    const PieceChanges &ch = b->game_stack[g].changes;
    for (int v = 0; v < 2; v++) {
      const int o = nnue_view_orientation(net, v, b), moved = king_from(ch, v);
      if (moved >= 0 && net.orientation[v][moved] != o)
        refresh_view(s, b, net, v, top + v * h);
      else
        apply_view(net, ch, v, o, s->slot_values(from) + v * h, top + v * h);
    }
    return;
  }
  // Each view's king square at record `from`, found back from the board's.
  int king[2] = {b->king_pos[0], b->king_pos[1]};
  for (int i = g; i > from; i--)
    for (int v = 0; v < 2; v++) {
      const int sq = king_from(b->game_stack[i].changes, v);
      if (sq >= 0) king[v] = sq;
    }
  const int start[2] = {net.orientation[0][king[0]], net.orientation[1][king[1]]};
  int i = from + 1;
  bool turned[2] = {false, false};  // the view's orientation changed at or after record i
  for (; i <= g; i++) {
    const PieceChanges &ch = b->game_stack[i].changes;
    for (int v = 0; v < 2; v++) {
      const int to = king_to(ch, v);
      if (to >= 0 && net.orientation[v][to] != start[v]) turned[v] = true;
    }
    if (turned[0] || turned[1]) break;
    for (int v = 0; v < 2; v++)
      apply_view(net, ch, v, start[v], s->slot_values(i - 1) + v * h, s->slot_values(i) + v * h);
    if (i < g) {
      s->filled[i & (NNUE_SLOTS - 1)] = true;
      s->key[i & (NNUE_SLOTS - 1)] = b->game_stack[i].key;
    }
  }
  if (i > g) return;
  // From record i on, the top alone. A view whose orientation changed later
  // than i is still found by this scan.
  for (int j = i + 1; j <= g; j++)
    for (int v = 0; v < 2; v++) {
      const int to = king_to(b->game_stack[j].changes, v);
      if (to >= 0 && net.orientation[v][to] != start[v]) turned[v] = true;
    }
  for (int v = 0; v < 2; v++) {
    if (turned[v]) {
      refresh_view(s, b, net, v, top + v * h);
      continue;
    }
    const int16_t *in = s->slot_values(i - 1) + v * h;
    for (int j = i; j <= g; j++, in = top + v * h)
      apply_view(net, b->game_stack[j].changes, v, start[v], in, top + v * h);
  }
}
