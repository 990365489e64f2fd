// The principal search: fail-soft principal-variation alpha-beta with the
// transposition table, mate-distance pruning, razoring, static eval pruning,
// null move, internal iterative deepening, check and single-reply
// extensions, futility pruning at the last ply, late-move reductions, and
// the killer and history updates. Where the search's rules (rules.h) name the
// selective search, its histories (history.h) order the moves and learn from
// cut-offs, and its reductions (reductions.h) take the place of the one- and
// two-ply ones.
#include "search/search.h"

#include <algorithm>

#include "board/see.h"
#include "eval/eval.h"
#include "movegen/movegen.h"
#include "search/node.h"
#include "search/history.h"
#include "search/order.h"
#include "search/pv.h"
#include "search/prefetch.h"
#include "search/reductions.h"
#include "search/report.h"
#include "search/tb_search.h"
#include "search/tt.h"

namespace {

// Depth from which a node without a table move searches itself shallower
// first to find one; by is_pv.
constexpr int IIDDepth[2] = {7, 4};

// Ranks 1 to 4 and ranks 5 to 8: each colour's own half of the board.
constexpr bitboard HalfBoard[2] = {0x00000000FFFFFFFFull, 0xFFFFFFFF00000000ull};

// Leaves in the root's list only the worker's root moves, in list order.
void keep_root_moves(const SearchWorker *w, MoveSortList *list) {
  int kept = 0;
  for (int i = 0; i < list->count; i++)
    if (std::find(w->root_moves, w->root_moves + w->root_count, list->items[i].m) !=
        w->root_moves + w->root_count)
      list->items[kept++] = list->items[i];
  list->count = kept;
}

}  // namespace

int search(SearchWorker *w, int alpha, int beta, int depth, int ply, bool is_pv, SearchInfo *info) {
  if (depth <= 0) return qsearch(w, alpha, beta, depth, ply, is_pv, info);

  pv_enter(w, ply);
  NodeStart n;
  if (enter_node<false>(w, alpha, beta, depth, ply, is_pv, info, &n)) {
    if (is_pv) settled_pv_line(w, ply);
    return n.value;
  }
  if (tb_cut_node(w, n.key, depth, ply, n.eval, &n.value)) return n.value;
  Board *b = &w->board;
  const uint64_t key = n.key;
  int alpha2 = n.alpha, beta2 = n.beta;
  const int eval = n.eval;

  const GameInfo *st = b->st;
  int us = b->turn, them = us ^ 1;
  bool in_check = st->checkers != 0;

  bool beta_mate = is_mate_score(beta2);
  info->static_eval = eval;
  const bool improving = ply >= 2 && !in_check && eval > (info - 2)->static_eval;

  // Razoring: far below beta, let the quiescence search confirm the fail low.
  if (!is_pv && depth <= 3 && !beta_mate && !in_check) {
    int t = beta2 - 85 * (depth - 1) / 4 - 170;
    if (eval < t) {
      int v = qsearch(w, t - 1, t, 0, ply + 1, false, info + 1);
      if (v < t) return v;
    }
  }

  // Static eval pruning: far above beta with at most one piece in danger.
  if (depth <= 3 && !beta_mate && !in_check) {
    int v = eval - 255 * depth;
    if (v >= beta2) {
      bitboard threats = (b->all_bb[us] & ~b->piece_bb[us][PAWN] & ~b->piece_bb[us][KING] &
                          st->attacks[them][PAWN]) |
                         (b->piece_bb[them][PAWN] & PInitialRank[us]);
      if ((threats & (threats - 1)) == 0) return v;
    }
  }

  // Null move, for a side that has a piece besides king and pawns.
  if (!is_pv && !in_check && !beta_mate && (eval >= beta2 || depth <= depth / 4 + 3) &&
      st->piece_psq[us] != 0) {
    int R = 3 + depth / 4 + (eval - 84 > beta2 ? 1 : 0);
    play(b, NoMove);
    int v = -search(w, -beta2, -alpha2, depth - R, ply + 1, false, info + 1);
    undo(b);
    if (v >= beta2) return v > MATE_BOUND - 1 ? beta2 : v;
  }

  // Internal iterative deepening: find a move to try first.
  if (depth >= IIDDepth[is_pv] && info->tt_move == NoMove) {
    if (is_pv) {
      search(w, alpha2, beta2, depth - 2, ply, true, info);
      info->tt_move = info->best;
      pv_enter(w, ply);  // the shallower search's line is not this node's
    } else if (!in_check && eval + 85 >= beta2) {
      search(w, alpha2, beta2, depth / 2, ply, false, info);
      info->tt_move = info->best;
    }
  }

  MoveSortList list;
  gen_msl(b, &w->history, &list, 0, info);
  const bool histories = rules_game_histories(w->rules);
  if (histories) order_by_histories(&w->histories, b, info, &list);
  const move counter = histories ? counter_move(&w->histories, b) : NoMove;
  ContRow *c1 = histories ? cont_row(&w->histories, b, 1) : nullptr;
  ContRow *c2 = histories ? cont_row(&w->histories, b, 2) : nullptr;
  if (overlooks_captures(w->rules)) overlook_far_captures(w, b, key, &list, true);
  const bool restricted_root = ply == 0 && w->root_count > 0;
  if (restricted_root) keep_root_moves(w, &list);
  int best = -INF;
  int best_idx = -1;
  int late = 0;

  while (alpha2 < beta2) {
    MoveSortItem *it = next_move(&list);
    if (!it) break;
    int k = list.idx;
    if (search_stopped()) return best;
    move m = it->m;
    prefetch_child(b, m);  // early: the checks below give the load time to arrive
    int chk = is_check(b, m);

    if (ply == 0) send_report(w, SearchReport::root_move(m, k));

    int piece = b->piece_on[m.fsq];
    bool quiet = is_quiet(b, m);

    // Futility at the last ply: even the victim cannot reach alpha.
    if (depth == 1 && list.count > 1 && chk == 0 && !in_check) {
      int fut = eval + 100 + optimistic_gain(b, m);
      if (fut <= alpha2) {
        best = std::max(best, fut);
        continue;
      }
    }

    // The exchange estimate is not needed before this point.
    int see = item_see(b, it);
    int ext = (list.count == 1 || chk == 2 || (chk == 1 && see >= 0)) ? 1 : 0;
    bool killer = m == info->killer[0] || m == info->killer[1];
    bool pawn_push = piece == PAWN && (HalfBoard[them] & Bit[m.tsq]) &&
                     !(PassedPawnMask[us][m.tsq] & b->piece_bb[them][PAWN]) &&
                     !(SquaresInFront[us][m.tsq] & b->piece_bb[us][PAWN]) && see >= 0;
    bool bad_tactical = !quiet && see < 0;

    int new_depth = depth - 1 + ext;
    int r = 0;
    if (rules_table_reductions(w->rules)) {
      LateMove lm{depth, k, quiet, bad_tactical, is_pv, chk != 0, in_check, improving,
                  killer || m == counter, quiet ? quiet_history(&w->histories, b, m, c1, c2) : 0};
      r = late_reduction(lm, new_depth);
    } else if (k == 1 || ext || killer || pawn_push) {
      if (!bad_tactical) late++;
    } else if (bad_tactical) {
      r = 1;
    } else {
      int h = quiet ? get_history(&w->history, b, m) : 0;
      late++;
      if (quiet && (h < 0 || (h == 0 && see < 0))) {
        r = 1;
        if (late >= 6 / depth + 4 && !is_castling(b, m)) r = 2;
      }
    }
    info->reduction = r;

    play(b, m);

    // Threat exception: a safe move that attacks the enemy queen with
    // something other than our own queen is searched at full depth.
    if (!rules_table_reductions(w->rules) && new_depth <= 6 && r > 0) {
      const GameInfo *ns = b->st;
      bitboard to = Bit[m.tsq];
      bool safe = !(ns->attacks[them][NO_PIECE] & to) ||
                  ((ns->attacks[us][NO_PIECE] & to) && !(ns->attacks[them][PAWN] & to));
      if (safe && (ns->attacks[us][NO_PIECE] & ~ns->attacks[us][QUEEN] & b->piece_bb[them][QUEEN])) r = 0;
    }

    int v;
    if (is_pv && k == 1) {
      v = -search(w, -beta2, -alpha2, new_depth, ply + 1, true, info + 1);
    } else {
      v = -search(w, -alpha2 - 1, -alpha2, new_depth - r, ply + 1, false, info + 1);
      if (is_pv) {
        if (v > alpha2) {
          v = -search(w, -beta2, -alpha2, new_depth - r, ply + 1, true, info + 1);
          if (v > alpha2 && r > 0) v = -search(w, -beta2, -alpha2, new_depth, ply + 1, true, info + 1);
        }
      } else if (v > alpha2 && r > 0) {
        v = -search(w, -beta2, -alpha2, new_depth, ply + 1, false, info + 1);
      }
    }
    undo(b);

    if (v > best) {
      best = v;
      best_idx = k - 1;
      info->best = m;
      if (is_pv && v > alpha2) pv_update(w, ply, m);
      alpha2 = std::max(alpha2, v);
    }
  }

  if (search_stopped()) return best;
  if (list.count == 0) return in_check ? ply - MATE : 0;

  int type = best <= alpha ? ALL_NODE : best >= beta2 ? CUT_NODE : PV_NODE;
  // A root searched over some of its moves has no true value to store.
  if (!restricted_root) tt_write(key, score_to_tt(best, ply), eval, type, depth, info->best);

  if (histories) {
    if (best >= beta2 && best_idx >= 0)
      update_histories(&w->histories, b, info, info->best, list.items, best_idx, depth);
    return best;
  }
  if (best_idx < 0 || !is_quiet(b, info->best)) return best;

  if (info->best != info->killer[0]) {
    info->killer[1] = info->killer[0];
    info->killer[0] = info->best;
  }
  int bonus = depth * depth;
  history_update(&w->history, b, info->best, bonus);
  for (int i = 0; i < best_idx; i++) {
    move q = list.items[i].m;
    if (is_quiet(b, q)) history_update(&w->history, b, q, -bonus);
  }
  return best;
}
