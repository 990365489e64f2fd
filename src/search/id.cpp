#include "search/id.h"

#include <cstring>

#include "core/io.h"
#include "movegen/movegen.h"
#include "movegen/notation.h"
#include "search/control.h"
#include "search/order.h"
#include "search/pv.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/tt.h"
#include "search/worker.h"

namespace {

constexpr int MaxDepth = MAX_PLY - 1;

bool is_mate_score(int s) { return s > MATE_BOUND - 1 || s < -(MATE_BOUND - 1); }

// The score line of an iteration; best is its move at the root.
void report(SearchWorker *w, int s, int d, move best, MateMiss *miss) {
  long long t = (long long)(now_ms() - Control.start_clock);
  unsigned long long n = (unsigned long long)searched_nodes(w);
  if (s > MATE_BOUND - 1)
    my_send("info score mate %d depth %d nodes %llu time %lld ", (MATE - s + 1) / 2, d, n, t);
  else if (s < -(MATE_BOUND - 1))
    my_send("info score mate %d depth %d nodes %llu time %lld ", -((MATE + s) / 2), d, n, t);
  else
    my_send("info score cp %d depth %d nodes %llu time %lld ", s, d, n, t);
  print_pv(&w->board, s, best, miss);
}

// The "currmove" line of a root move, once the search is long enough for a
// progress line to be worth its output.
void report_root_move(const SearchWorker *w, move m, int number) {
  if (w->nodes <= 65535) return;
  char text[6];
  move_to_string(m, text);
  my_send("info currmove %s currmovenumber %d\n", text, number);
}

int legal_moves(const Board *b) {
  move list[MAX_MOVES];
  return int(gen_moves(b, list) - list);
}

}  // namespace

int clamp_depth(int depth) {
  return depth == 0 ? MaxDepth : depth < 1 ? 1 : depth > MaxDepth ? MaxDepth : depth;
}

move id_loop(SearchWorker *w, const SearchLimits *limits, int max_depth) {
  const bool main = is_main(w);
  std::memset(w->stack, 0, sizeof(w->stack));
  clear_history(&w->history);
  w->result = IterationResult{};
  w->on_root_move = main && Control.verbose ? report_root_move : nullptr;
  // A forced reply needs no deeper look: the main worker stops after depth 1.
  const bool single_reply = main && legal_moves(&w->board) == 1;

  // Helpers of odd number start one ply deeper, so that the workers are not
  // all on the same iteration at once.
  int d = main ? 1 : 1 + (w->id & 1), alpha = -INF, beta = INF;
  move best = NoMove;
  MateMiss miss;
  if (main && Control.verbose) my_send("info depth %d\n", d);
  for (;;) {
    if (main) Control.time_clock = limits->time;
    int delta = 16;
    int s;
    for (;;) {
      s = search(w, alpha, beta, d, 0, true, &w->stack[0]);
      if (alpha < s && s < beta) {
        // Aspiration: from depth 5 on, search inside a window around the last score.
        if (d > 3 && !is_mate_score(s)) {
          alpha = s - delta;
          beta = s + delta;
        }
        if (search_stopped() && d > 1) return best;
        break;
      }
      if (main) Control.time_clock = limits->max_time;
      if (s <= alpha)
        alpha -= delta;
      else
        beta += delta;
      delta += delta / 2;
      if (!search_stopped()) continue;
      if (d > 1) return best;
      break;
    }
    if (main) report(w, s, d, w->stack[0].best, &miss);
    best = w->stack[0].best;
    w->result = IterationResult{d, s, best};
    if (search_stopped()) return best;
    if (single_reply) {
      stop_search();
      return best;
    }
    if (++d > max_depth) return best;
    if (main && Control.verbose) my_send("info depth %d\n", d);
  }
}
