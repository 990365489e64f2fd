// The principal search: fail-soft principal-variation alpha-beta with the
// transposition table, mate-distance pruning, razoring, static eval pruning,
// null move, internal iterative deepening, check and single-reply
// extensions, futility pruning at the last ply, late-move reductions, and
// the killer and history updates. Where the search's rules (rules.h) name the
// selective search, its own techniques take the place of some of these, each
// named in rules.h and kept in a file of its own: the histories (history.h)
// order the moves and learn from cut-offs, the reductions of reductions.h,
// the pruning of pruning.h and ProbCut, singular extensions (singular.h) in
// place of the check extension, internal iterative reduction, and the
// static evaluation corrected by the searches of the game (correction.h).
#include "search/search.h"

#include <algorithm>

#include "board/see.h"
#include "eval/eval.h"
#include "movegen/check_squares.h"
#include "movegen/movegen.h"
#include "search/node.h"
#include "search/correction.h"
#include "search/history.h"
#include "search/order.h"
#include "search/pv.h"
#include "search/prefetch.h"
#include "search/pruning.h"
#include "search/reductions.h"
#include "search/report.h"
#include "search/singular.h"
#include "search/tb_search.h"
#include "search/tt.h"
#include "search/tunables.h"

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
  const bool corrects = rules_eval_correction(w->rules);
  const int eval = corrects ? corrected_eval(&w->correction, b, n.eval) : n.eval;
  const bool excluding = !(info->excluded == NoMove);  // a singular test's search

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

  // Reverse futility over several plies.
  if (rules_reverse_futility(w->rules) && !is_pv && !excluding && !in_check && !beta_mate &&
      reverse_futility_cut(depth, eval, beta2, improving))
    return eval;

  // Static eval pruning: far above beta with at most one piece in danger.
  if (!rules_reverse_futility(w->rules) && depth <= 3 && !beta_mate && !in_check) {
    int v = eval - 255 * depth;
    if (v >= beta2) {
      bitboard threats = (b->all_bb[us] & ~b->piece_bb[us][PAWN] & ~b->piece_bb[us][KING] &
                          st->attacks[them][PAWN]) |
                         (b->piece_bb[them][PAWN] & PInitialRank[us]);
      if ((threats & (threats - 1)) == 0) return v;
    }
  }

  // Null move, for a side that has a piece besides king and pawns.
  const bool scaled_null = rules_scaled_null_move(w->rules);
  if (!is_pv && !excluding && !in_check && !beta_mate &&
      (eval >= beta2 || (!scaled_null && depth <= depth / 4 + 3)) && st->piece_psq[us] != 0) {
    int R = scaled_null ? null_move_reduction(depth, eval, beta2) : 3 + depth / 4 + (eval - 84 > beta2 ? 1 : 0);
    play(b, NoMove);
    int v = -search(w, -beta2, -alpha2, depth - R, ply + 1, false, info + 1);
    undo(b);
    if (v >= beta2) return v > MATE_BOUND - 1 ? beta2 : v;
  }

  // ProbCut: a capture whose shallower search clears beta by a margin cuts
  // the node, unless the table already says the node stays below that.
  const int pc_beta = probcut_beta(beta2);
  if (rules_probcut(w->rules) && !is_pv && !excluding && !in_check && depth >= tune::ProbCutDepth &&
      !beta_mate && !(n.tt_depth >= depth - 3 && n.tt_score < pc_beta)) {
    MoveSortList captures;
    gen_msl(b, &w->history, &captures, 2, info);
    while (MoveSortItem *it = next_move(&captures)) {
      if (search_stopped()) return 0;
      if (item_see(b, it) < pc_beta - eval) continue;
      play(b, it->m);
      int v = -qsearch(w, -pc_beta, -pc_beta + 1, 0, ply + 1, false, info + 1);
      if (v >= pc_beta) v = -search(w, -pc_beta, -pc_beta + 1, depth - 4, ply + 1, false, info + 1);
      undo(b);
      if (v >= pc_beta) {
        tt_write(key, score_to_tt(v, ply), n.eval, CUT_NODE, depth - 3, it->m);
        return v;
      }
    }
  }

  // Internal iterative reduction: a node the table knows no move for is
  // searched a ply shallower.
  if (rules_internal_reduction(w->rules)) {
    if (depth >= tune::IirDepth && info->tt_move == NoMove && !excluding) depth--;
  } else if (depth >= IIDDepth[is_pv] && info->tt_move == NoMove) {
    // Internal iterative deepening: find a move to try first.
    if (is_pv) {
      search(w, alpha2, beta2, depth - 2, ply, true, info);
      info->tt_move = info->best;
      pv_enter(w, ply);  // the shallower search's line is not this node's
    } else if (!in_check && eval + 85 >= beta2) {
      search(w, alpha2, beta2, depth / 2, ply, false, info);
      info->tt_move = info->best;
    }
  }

  // The singular test of the table move (search/singular.h).
  int tt_ext = 0;
  if (rules_singular_extensions(w->rules) && !excluding &&
      singular_candidate(depth, ply, w->root_depth, info->tt_move, n.tt_depth, n.tt_type, n.tt_score)) {
    const move tt_move = info->tt_move;
    const int sb = singular_beta(n.tt_score, depth);
    info->excluded = tt_move;
    int v = search(w, sb - 1, sb, singular_depth(depth), ply, false, info);
    info->excluded = NoMove;
    info->tt_move = tt_move;
    if (v < sb)
      // Far below the bound: two plies deeper (away from the principal
      // variation, and only in the first half of the iteration's depth).
      tt_ext = !is_pv && v < sb - tune::DoubleMargin && ply < w->root_depth ? 2 : 1;
    else if (sb >= beta2)
      return sb;
    else if (n.tt_score >= beta2)
      tt_ext = -1;
  }

  MoveSortList list;
  const bool histories = rules_game_histories(w->rules);
  const move counter = histories ? counter_move(&w->histories, b) : NoMove;
  ContRow *c1 = histories ? cont_row(&w->histories, b, 1) : nullptr;
  ContRow *c2 = histories ? cont_row(&w->histories, b, 2) : nullptr;
  if (histories) {
    gen_moves(b, &list, 0);
    order_by_histories(&w->histories, b, info, counter, c1, c2, &list);
  } else {
    gen_msl(b, &w->history, &list, 0, info);
  }
  if (overlooks_captures(w->rules)) overlook_far_captures(w, b, key, &list, true);
  const bool restricted_root = ply == 0 && w->root_count > 0;
  if (restricted_root) keep_root_moves(w, &list);
  int best = -INF;
  int best_idx = -1;
  int late = 0;
  const CheckSquares checks = check_squares(b);

  while (alpha2 < beta2) {
    MoveSortItem *it = next_move(&list);
    if (!it) break;
    int k = list.idx;
    if (search_stopped()) return best;
    move m = it->m;
    if (excluding && m == info->excluded) continue;
    // Whether the move may be pruned at all: not at the root, nor the first
    // move, nor in check, nor before some move has escaped a mate.
    const bool prunable =
        rules_move_pruning(w->rules) && ply > 0 && k > 1 && !in_check && best > -MATE_BOUND;
    bool quiet = is_quiet(b, m);
    const bool late_quiet = prunable && quiet && late_by_count(depth, k, improving);
    if (!late_quiet) prefetch_child(b, m);  // early: the checks below give the load time to arrive
    int chk = gives_check(b, checks, m);
    if (late_quiet && chk == 0) continue;

    if (ply == 0) send_report(w, SearchReport::root_move(m, k));

    int piece = b->piece_on[m.fsq];

    // Futility at the last ply: even the victim cannot reach alpha.
    if (!rules_move_pruning(w->rules) && depth == 1 && list.count > 1 && chk == 0 && !in_check) {
      int fut = eval + 100 + optimistic_gain(b, m);
      if (fut <= alpha2) {
        best = std::max(best, fut);
        continue;
      }
    }

    // The exchange estimate is worked out only by a rule that reads it, last
    // in its test: most quiet moves are searched or pruned without one.
    const bool check_ext =
        rules_extends_checks(w->rules) && (chk == 2 || (chk == 1 && item_see(b, it) >= 0));
    int ext = (list.count == 1 || check_ext) ? 1 : 0;
    bool killer = m == info->killer[0] || m == info->killer[1];
    auto pawn_push = [&] {
      return piece == PAWN && (HalfBoard[them] & Bit[m.tsq]) &&
             !(PassedPawnMask[us][m.tsq] & b->piece_bb[them][PAWN]) &&
             !(SquaresInFront[us][m.tsq] & b->piece_bb[us][PAWN]) && item_see(b, it) >= 0;
    };
    bool bad_tactical = !quiet && item_see(b, it) < 0;

    if (tt_ext != 0 && m == info->tt_move) ext = std::clamp(ext + tt_ext, -1, 2);
    int new_depth = depth - 1 + ext;
    int r = 0;
    if (rules_table_reductions(w->rules)) {
      LateMove lm{depth, k, quiet, bad_tactical, is_pv, chk != 0, in_check, improving,
                  killer || m == counter, quiet ? quiet_history(&w->histories, b, m, c1, c2) : 0};
      r = late_reduction(lm, new_depth);
    } else if (k == 1 || ext || killer || pawn_push()) {
      if (!bad_tactical) late++;
    } else if (bad_tactical) {
      r = 1;
    } else {
      int h = quiet ? get_history(&w->history, b, m) : 0;
      late++;
      if (quiet && (h < 0 || (h == 0 && item_see(b, it) < 0))) {
        r = 1;
        if (late >= 6 / depth + 4 && !is_castling(b, m)) r = 2;
      }
    }
    info->reduction = r;

    if (prunable && chk == 0) {
      PrunedMove pm{depth, new_depth - r, quiet, eval, alpha2, quiet ? cont_history(b, m, c1, c2) : 0};
      if (prune_move(pm, b, it)) continue;
    }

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
  // The table keeps the evaluation uncorrected: the correction changes as the game goes on.
  if (!restricted_root && !excluding)
    tt_write(key, score_to_tt(best, ply), n.eval, type, depth, info->best);
  // What the search found of a quiet position teaches the correction, unless
  // its bound says nothing against the evaluation.
  if (corrects && !in_check && !excluding && !is_mate_score(best) &&
      (best_idx < 0 || is_quiet(b, info->best)) && !(type == CUT_NODE && best <= eval) &&
      !(type == ALL_NODE && best >= eval))
    update_correction(&w->correction, b, depth, best, n.eval);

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
