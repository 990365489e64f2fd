/*
 * Turns tablebase results into search scores and a narrowed root move list. The piece limit
 * derived from the open tablebases and the option gates both probes. At a node, a hit becomes a
 * score adjusted by ply and goes into the hash table; at the root, the kept moves replace the full
 * list and the result stays in the worker's root, where the two score functions read it.
 */
#include "search/tb_search.h"

#include <algorithm>

#include "tablebase/probe.h"
#include "tablebase/root.h"
#include "tablebase/catalog.h"
#include "search/tt.h"

TbSettings TbUse;

namespace {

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
  // With a cardinality of 5, six pieces are refused, five need the probe depth and four pass at
  // any depth.
  if (pieces > TbUse.cardinality || (pieces == TbUse.cardinality && depth < TbUse.probe_depth))
    return false;
  int wdl;
  if (!tb_probe_wdl(b, &wdl)) return false;
  count_hits(1);
  // With the rule, a cursed win or a blessed loss is a draw.
  const int draw_band = TbUse.rule50 ? 1 : 0;
  int v, type;
  // A wdl of 1 is a draw under the rule, where the band is 1, and a win without it.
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

void tb_prepare_root(Board *b, SearchRoot *root) {
  if (TbUse.cardinality == 0 || count_bit(b->st->occ) > TbUse.cardinality) return;
  TbRootRank rank;
  int kept = tb_rank_root(b, root->moves, root->count, TbUse.rule50, &rank);
  if (kept <= 0) return;
  // Counted before the next line shrinks count, since the ranking covered the whole list.
  count_hits(uint64_t(root->count));
  root->count = kept;
  root->restricted = true;
  root->tb = rank.result == TB_WIN    ? TbRootResult::Win
             : rank.result == TB_DRAW ? TbRootResult::Draw
                                      : TbRootResult::Loss;
}

int tb_root_score(const SearchWorker *w, int s) {
  switch (w->root.tb) {
    case TbRootResult::Win:
      // Only raises: a mate score already above the bound passes unchanged.
      return std::max(s, TB_WIN_BOUND);
    case TbRootResult::Loss:
      return std::min(s, -TB_WIN_BOUND);
    case TbRootResult::Draw:
      return is_mate_score(s) ? s : 0;
    case TbRootResult::None:
      break;
  }
  return s;
}

bool tb_root_wdl(const SearchWorker *w, int s, int out[3]) {
  const TbRootResult r = w->root.tb;
  if (is_mate_score(s) || r == TbRootResult::None) return false;
  out[0] = r == TbRootResult::Win ? 1000 : 0;
  out[1] = r == TbRootResult::Draw ? 1000 : 0;
  out[2] = r == TbRootResult::Loss ? 1000 : 0;
  return true;
}
