// The quiescence search: captures, promotions and (at its first ply) quiet
// checks and castling, with stand-pat on the static evaluation; all evasions
// when in check.
#include <algorithm>

#include "board/see.h"
#include "eval/eval.h"
#include "movegen/check_squares.h"
#include "movegen/movegen.h"
#include "search/correction.h"
#include "search/node.h"
#include "search/order.h"
#include "search/pv.h"
#include "search/prefetch.h"
#include "search/search.h"
#include "search/tt.h"

int qsearch(SearchWorker *w, int alpha, int beta, int depth, int ply, bool is_pv, SearchInfo *info) {
  pv_enter(w, ply);
  NodeStart n;
  if (enter_node<true>(w, alpha, beta, depth, ply, is_pv, info, &n)) {
    if (is_pv) settled_pv_line(w, ply);
    return n.value;
  }
  Board *b = &w->board;
  const uint64_t key = n.key;
  int alpha2 = n.alpha, beta2 = n.beta;
  const int eval = rules_eval_correction(w->rules) ? corrected_eval(&w->correction, b, n.eval) : n.eval;
  bool in_check = b->st->checkers != 0;

  // Stand pat (never in check, where eval is -INF).
  int best = eval;
  if (eval > alpha2) {
    if (eval >= beta2) return eval;
    alpha2 = eval;
  }

  MoveSortList list;
  gen_msl(b, &w->history, &list, depth >= 0 ? 1 : 2, info);
  if (overlooks_captures(w->rules)) overlook_far_captures(w, b, key, &list, false);
  int fut_base = eval + 25;
  const CheckSquares checks = is_pv ? CheckSquares{} : check_squares(b);  // only the pruning reads them

  while (alpha2 < beta2) {
    MoveSortItem *it = next_move(&list);
    if (!it) break;
    if (search_stopped()) return best;
    move m = it->m;
    prefetch_child(b, m);  // early: the checks below give the load time to arrive
    int chk = is_pv ? 0 : gives_check(b, checks, m);  // only the pruning below reads it

    // The exchange estimate is worked out only where a rule needs it.
    if (!in_check) {
      if (!is_pv) {
        if (chk == 0) {
          // Delta pruning: even winning the victim cannot lift the score.
          int fut = fut_base + optimistic_gain(b, m);
          if (fut <= alpha2) {
            best = std::max(best, fut);
            continue;
          }
          int see = item_see(b, it);
          if (depth < 0 && fut_base <= alpha2 && see <= 0) continue;
          if (see < 0) continue;
        } else if (chk == 1 && item_see(b, it) < 0) {
          continue;  // a direct check that loses material
        }
      } else if (rules_no_losing_qsearch(w->rules) && item_see(b, it) < 0) {
        continue;  // the selective search takes no losing move on its line either
      }
    } else if (!is_pv && chk <= 1 && best > -MATE_BOUND && is_quiet(b, m) && item_see(b, it) < 0) {
      continue;  // some evasion already avoids a mate score
    }

    play(b, m);
    int s = -qsearch(w, -beta2, -alpha2, depth - 1, ply + 1, is_pv, info + 1);
    undo(b);
    if (s > best) {
      best = s;
      info->best = m;
      if (is_pv && s > alpha2) pv_update(w, ply, m);
      alpha2 = std::max(alpha2, s);
    }
  }

  if (search_stopped()) return best;
  if (list.count == 0) return in_check ? ply - MATE : best;

  int type = best <= alpha ? ALL_NODE : best >= beta2 ? CUT_NODE : PV_NODE;
  tt_write(key, score_to_tt(best, ply), n.eval, type, depth >= 0 ? 0 : -1, info->best);
  return best;
}
