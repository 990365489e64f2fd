#include "tablebase/root.h"

#include <algorithm>
#include <climits>

#include "movegen/movegen.h"
#include "tablebase/probe.h"

namespace {

// The fifty-move count by which a win's next capture or pawn move is to come
// when it can (see rank_root): two plies short of 90, since a distance the
// tablebases store in moves reads a ply long, and the choice among the nearest
// may then lose that ply.
constexpr int ProgressCount = 88;

// One root move as the tablebases see it: dist is the signed distance in plies
// from the root to the next zeroing move along the tablebases' play (0 a draw;
// over 100 cursed or blessed from a zero count), zeroing tells that the
// move itself zeroes the count.
struct RootValue {
  int dist;
  bool zeroing;
  int repeats;  // a position of the game comes back: see repetition_of
};

// Whether a position of the game since the last capture or pawn move, the
// root's included, stood on the board before: the game has begun to repeat.
bool game_has_repeated(const Board *b) {
  const int back = std::min(b->st->rule50, game_ply(b));
  for (int i = 0; i + 4 <= back; i++) {
    const GameInfo *at = b->st - i;
    for (int d = 4; i + d <= back; d += 2)
      if ((at - d)->key == at->key) return true;
  }
  return false;
}

// After the move, on b: 2 when the position stood on the board before, 1
// when a reply brings back one that did, 0 when neither. Either way the
// defender could go for a third time.
int repetition_of(Board *b) {
  if (repeats_earlier(b)) return 2;
  move list[MAX_MOVES];
  move *end = gen_moves(b, list);
  for (move *r = list; r < end; r++) {
    play(b, *r);
    bool again = repeats_earlier(b);
    undo(b);
    if (again) return 1;
  }
  return 0;
}

bool value_of(Board *b, move m, bool by_distance, RootValue *v) {
  play(b, m);
  bool ok = true;
  v->zeroing = b->st->rule50 == 0;
  v->repeats = repetition_of(b);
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
  // A win must also make progress. When the rule counts: the winning moves
  // whose next capture or pawn move comes by count ProgressCount when there
  // are any, otherwise those that bring it nearest; then every later move
  // finds one within the same count, and the win is made with room to spare
  // (the tablebases' distances are not exact to the ply). Once the game has
  // begun to repeat, or when the count holds plies that were not shown (a
  // FEN's clock: a position may have come already, unseen), only those that
  // bring it nearest, so that from there on each position is nearer the end
  // than the one before and none can come back.
  const int top = rule50 ? 3 : 2;
  const bool wins = best == top && by_distance;
  int nearest = INT_MAX;
  if (wins)
    for (int i = 0; i < count; i++)
      if (rank_of(values[i], clock, rule50) == best)
        nearest = std::min(nearest, plies_used(values[i], clock));
  int most_used = INT_MAX;
  if (wins && rule50) most_used = std::max(nearest, ProgressCount);
  if (wins && (game_has_repeated(b) || clock > b->st->rule50)) most_used = nearest;
  bool keep[MAX_MOVES];
  for (int i = 0; i < count; i++)
    keep[i] = rank_of(values[i], clock, rule50) == best && plies_used(values[i], clock) <= most_used;
  // Nor is a win let slip into a repetition the defender could claim: of
  // the winning moves, those after which no position of the game comes
  // back, or failing those, the ones that bring none back themselves.
  int least_repeats = 2;
  if (best == top)
    for (int i = 0; i < count; i++)
      if (keep[i]) least_repeats = std::min(least_repeats, values[i].repeats);
  move kept[MAX_MOVES], rest[MAX_MOVES];
  int k = 0, r = 0;
  for (int i = 0; i < count; i++) {
    if (values[i].repeats > least_repeats) keep[i] = false;
    (keep[i] ? kept[k++] : rest[r++]) = moves[i];
  }
  std::copy(kept, kept + k, moves);
  std::copy(rest, rest + r, moves + k);
  const int draw = rule50 ? 2 : 1;
  rank->result = best == top ? TB_WIN : best >= draw - (rule50 ? 1 : 0) ? TB_DRAW : TB_LOSS;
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
