#include "tablebase/root.h"

#include <algorithm>

#include "movegen/movegen.h"
#include "tablebase/probe.h"

namespace {

// One root move as the tables see it: dist is the signed distance in plies
// from the root to the next zeroing move along the tables' play (0 a draw;
// over 100 cursed or blessed from a zero count), zeroing tells that the
// move itself zeroes the count.
struct RootValue {
  int dist;
  bool zeroing;
  bool known;    // by distance; false: dist only says the result (1, 101, 0, ...)
  bool repeats;  // the move brings back a position of the game
};

bool value_of(Board *b, move m, bool by_distance, RootValue *v) {
  play(b, m);
  bool ok = true;
  v->zeroing = b->st->rule50 == 0;
  v->known = by_distance;
  v->repeats = repeats_earlier(b);
  if (tb_checkmated(b)) {
    v->dist = 1;
  } else if (v->zeroing || !by_distance) {
    int wdl;
    ok = tb_probe_wdl(b, &wdl);
    v->dist = ok ? tb_zeroing_distance(-wdl) : 0;
  } else {
    int d;
    ok = tb_probe_dtz(b, &d);
    // One ply more than the child's distance, the sign turned.
    v->dist = d > 0 ? -d - 1 : d < 0 ? -d + 1 : 0;
  }
  undo(b);
  return ok;
}

// The plies of the fifty-move count that the move's result must fit in.
int plies_used(const RootValue &v, int count) {
  int d = v.dist < 0 ? -v.dist : v.dist;
  return v.zeroing ? d : count + d;
}

// Higher is better. With the rule: 3 win, 2 draw or cursed win, 1 blessed
// loss, 0 loss; without: 2 win (cursed or not), 1 draw, 0 loss.
int rank_of(const RootValue &v, int count, bool rule50) {
  if (v.dist == 0) return 1 + rule50;
  bool within = plies_used(v, count) <= 100;
  if (v.dist > 0) return rule50 ? (within ? 3 : 2) : 2;
  return rule50 ? (within ? 0 : 1) : 0;
}

int rank_root(Board *b, move *moves, int count, bool rule50, bool by_distance, TbRootRank *rank) {
  RootValue values[MAX_MOVES];
  for (int i = 0; i < count; i++)
    if (!value_of(b, moves[i], by_distance, &values[i])) return -1;
  const int clock = game_rule50(b);
  int best = -1;
  for (int i = 0; i < count; i++) best = std::max(best, rank_of(values[i], clock, rule50));
  // Wins with a ply to spare, when the rule counts and there are any.
  bool spare = false;
  if (rule50 && best == 3 && by_distance)
    for (int i = 0; i < count; i++)
      spare |= rank_of(values[i], clock, rule50) == 3 && plies_used(values[i], clock) <= 99;
  bool keep[MAX_MOVES];
  for (int i = 0; i < count; i++)
    keep[i] = rank_of(values[i], clock, rule50) == best &&
              (!spare || plies_used(values[i], clock) <= 99);
  // A win is not let slip into a repetition the defender could claim: the
  // winning moves that bring back a position of the game go, unless all do.
  const int top = rule50 ? 3 : 2;
  bool fresh = false;
  if (best == top)
    for (int i = 0; i < count; i++) fresh |= keep[i] && !values[i].repeats;
  move kept[MAX_MOVES], rest[MAX_MOVES];
  int k = 0, r = 0;
  for (int i = 0; i < count; i++) {
    if (fresh && values[i].repeats) keep[i] = false;
    (keep[i] ? kept[k++] : rest[r++]) = moves[i];
  }
  std::copy(kept, kept + k, moves);
  std::copy(rest, rest + r, moves + k);
  const int draw = rule50 ? 2 : 1;
  rank->result = best == top ? TB_WIN : best >= draw - (rule50 ? 1 : 0) ? TB_DRAW : TB_LOSS;
  rank->by_distance = by_distance;
  return k;
}

}  // namespace

int tb_rank_root(Board *b, move *moves, int count, bool rule50, TbRootRank *rank) {
  if (count <= 0 || !tb_probeable(b)) return -1;
  int k = rank_root(b, moves, count, rule50, true, rank);
  if (k < 0) k = rank_root(b, moves, count, rule50, false, rank);
  return k;
}

bool tb_move_distance(Board *b, move m, int *dist) {
  RootValue v;
  if (!tb_probeable(b) || !value_of(b, m, true, &v)) return false;
  *dist = v.dist;
  return true;
}
