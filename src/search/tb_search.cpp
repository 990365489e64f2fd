#include "search/tb_search.h"

#include <algorithm>

#include "tablebase/probe.h"
#include "tablebase/root.h"
#include "tablebase/tables.h"

TbSettings TbUse;

namespace {

constexpr int NoRootResult = 99;

// The hits go straight to the search's total, which every worker shares.
void count_hits(uint64_t n) { Control.tbhits.fetch_add(n, std::memory_order_relaxed); }

}  // namespace

void tb_settings_changed() {
  TbUse.cardinality = std::min(tb_summary().largest, TbUse.probe_limit);
}

bool tb_probe_node(SearchWorker *w, uint64_t key, int depth, int ply, int eval, int *value) {
  Board *b = &w->board;
  if (ply == 0 || !tb_no_castling(b)) return false;
  const int pieces = count_bit(b->st->occ);
  if (pieces > TbUse.cardinality || (pieces == TbUse.cardinality && depth < TbUse.probe_depth))
    return false;
  int wdl;
  if (!tb_probe_wdl(b, &wdl)) return false;
  count_hits(1);
  // With the rule, a cursed win or a blessed loss is a draw.
  const int draw_band = TbUse.rule50 ? 1 : 0;
  int v, type;
  if (wdl > draw_band) {
    v = TB_WIN_SCORE - ply;
    type = CUT_NODE;
  } else if (wdl < -draw_band) {
    v = -TB_WIN_SCORE + ply;
    type = ALL_NODE;
  } else {
    v = 0;
    type = PV_NODE;
  }
  // Deeper than the search could go: no later search of the node needs to
  // look again.
  tt_write(key, score_to_tt(v, ply), eval, type, std::min(depth + 6, MAX_PLY - 1), NoMove);
  *value = v;
  return true;
}

bool tb_root_moves(SearchWorker *w, move *allowed, int *count) {
  w->tb_root = NoRootResult;
  if (TbUse.cardinality == 0 || count_bit(w->board.st->occ) > TbUse.cardinality) return false;
  TbRootRank rank;
  int kept = tb_rank_root(&w->board, allowed, *count, TbUse.rule50, &rank);
  if (kept <= 0) return false;
  if (is_main(w)) count_hits(uint64_t(*count));
  *count = kept;
  w->tb_root = rank.result;
  return true;
}

int tb_root_score(const SearchWorker *w, int s) {
  switch (w->tb_root) {
    case TB_WIN:
      return std::max(s, TB_WIN_BOUND);
    case TB_LOSS:
      return std::min(s, -TB_WIN_BOUND);
    case TB_DRAW:
      return is_mate_score(s) ? s : 0;
    default:
      return s;
  }
}

bool tb_root_wdl(const SearchWorker *w, int s, int out[3]) {
  if (is_mate_score(s) || (w->tb_root != TB_WIN && w->tb_root != TB_DRAW && w->tb_root != TB_LOSS))
    return false;
  out[0] = w->tb_root == TB_WIN ? 1000 : 0;
  out[1] = w->tb_root == TB_DRAW ? 1000 : 0;
  out[2] = w->tb_root == TB_LOSS ? 1000 : 0;
  return true;
}
