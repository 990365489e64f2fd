#include "search/id.h"

#include <cstring>

#include "core/io.h"
#include "movegen/movegen.h"  // move_ok
#include "movegen/notation.h"
#include "search/order.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

constexpr int MaxDepth = MAX_PLY - 1;

bool is_mate_score(int s) { return s > MATE_BOUND - 1 || s < -(MATE_BOUND - 1); }

void report(Board *b, int s, int d) {
  long long t = (long long)(now_ms() - start_clock);
  unsigned long long n = (unsigned long long)node_count;
  if (s > MATE_BOUND - 1)
    my_send("info score mate %d depth %d nodes %llu time %lld ", (MATE - s + 1) / 2, d, n, t);
  else if (s < -(MATE_BOUND - 1))
    my_send("info score mate %d depth %d nodes %llu time %lld ", -((MATE + s) / 2), d, n, t);
  else
    my_send("info score cp %d depth %d nodes %llu time %lld ", s, d, n, t);
  print_pv(b);
}

}  // namespace

void print_pv(Board *b) {
  my_send("pv");
  int played = 0;
  for (int i = 0; i < MAX_PLY; i++) {
    if (b->st - b->game_stack >= GAME_STACK - 1) break;  // no record left to play into
    TTEntry *e = tt_find(get_key(b));
    if (!e || tt_type(e) != PV_NODE || !move_ok(b, e->best) || board_is_draw(b)) break;
    char text[6];
    move_to_string(e->best, text);
    my_send(" %s", text);
    play(b, e->best);
    played++;
  }
  while (played-- > 0) undo(b);
  my_send("\n");
}

move id_loop(Board *b, const SearchLimits *limits, uint64_t nodes, int depth) {
  SearchInfo stack[MAX_PLY];

  start_clock = now_ms();
  node_count = 0;
  node_limit = nodes;
  int max_depth = depth == 0 ? MaxDepth : depth < 1 ? 1 : depth > MaxDepth ? MaxDepth : depth;
  abort_search = false;
  std::memset(stack, 0, sizeof(stack));
  clear_history();
  tt_newsearch();

  int d = 1, alpha = -INF, beta = INF;
  move best = NoMove;
  if (Verbose) my_send("info depth %d\n", d);
  for (;;) {
    time_clock = limits->time;
    int delta = 16;
    int s;
    for (;;) {
      s = search(b, alpha, beta, d, 0, true, &stack[0]);
      if (alpha < s && s < beta) {
        // Aspiration: from depth 5 on, search inside a window around the last score.
        if (d > 3 && !is_mate_score(s)) {
          alpha = s - delta;
          beta = s + delta;
        }
        if (abort_search && d > 1) return best;
        break;
      }
      time_clock = limits->max_time;
      if (s <= alpha)
        alpha -= delta;
      else
        beta += delta;
      delta += delta / 2;
      if (!abort_search) continue;
      if (d > 1) return best;
      break;
    }
    report(b, s, d);
    best = stack[0].best;
    if (abort_search) return best;
    if (++d > max_depth) return best;
    if (Verbose) my_send("info depth %d\n", d);
  }
}
