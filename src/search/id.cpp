#include "search/id.h"

#include <algorithm>
#include <cstring>

#include "movegen/movegen.h"
#include "search/aspiration.h"
#include "search/control.h"
#include "search/order.h"
#include "search/pv.h"
#include "search/report.h"
#include "search/search.h"
#include "search/skill.h"
#include "search/tb_search.h"
#include "search/time_rules.h"
#include "search/tt.h"
#include "search/tunables.h"
#include "search/wdl.h"
#include "search/worker.h"

namespace {

constexpr int MaxDepth = MAX_PLY - 1;

// Milliseconds since the search started.
int64_t elapsed() { return now_ms() - Control.start_clock; }

// Nodes a second over time milliseconds, the speed analysis mode reports.
uint64_t speed(uint64_t nodes, int64_t time) { return nodes * 1000 / uint64_t(std::max<int64_t>(time, 1)); }

// The counters only analysis mode reports on a score line.
void add_analysis_fields(const SearchWorker *w, SearchReport *r) {
  r->seldepth = w->seldepth;
  r->nps = speed(r->nodes, r->time);
  r->hashfull = tt_hashfull();
}

// With UCI_ShowWDL, the estimate of the score by the model of the evaluation
// that gave it, unless the line already has one (a tablebase result's).
void add_wdl(const SearchWorker *w, SearchReport *r) {
  if (!w->request.show_wdl || r->has_wdl) return;
  r->has_wdl = true;
  if (!tb_root_wdl(w, r->score, r->wdl))
    wdl_of(rules_network(w->rules) ? WdlNetwork : WdlHandEval, r->score, wdl_material(&w->board), r->wdl);
}

// The search's own line of the root line that starts with m at this depth,
// or null when it has none.
const RootPv *own_pv(const MainSearch *ms, move m) {
  for (int i = 0; i < ms->root_pv_count; i++)
    if (ms->root_pv[i].length > 0 && ms->root_pv[i].line[0] == m) return &ms->root_pv[i];
  return nullptr;
}

// A score line's record with what every one carries: the counters so far,
// the line's number, its score and its depth.
SearchReport score_record(const SearchWorker *w, int score, int d, int multipv) {
  const int64_t time = elapsed();
  const uint64_t nodes = searched_nodes(w);
  return SearchReport::score_line(d, multipv, score, nodes, searched_tbhits(), time);
}

// One score line. multipv is the line's number when several are searched,
// else 0. best is the line's root move; a root searched over some of its
// moves has no table entry of its own, so its line is read from the
// position after best (from_move).
void report(SearchWorker *w, int s, int d, int multipv, move best, bool from_move, MateMiss *miss) {
  SearchReport r = score_record(w, tb_root_score(w, s), d, multipv);
  if (w->request.analyse) {
    add_analysis_fields(w, &r);
    const RootPv *own = own_pv(w->main, best);
    r.length = own_line(&w->board, s, d, own ? own->line : nullptr, own ? own->length : 0, r.line);
  } else {
    r.length = from_move ? score_line_after(&w->board, s, best, r.line)
                         : score_line(&w->board, s, best, miss, r.line);
  }
  // The line of a root move starts with that move, the one played. A Skill
  // Level plays a line of the last whole depth, whose own line a depth cut
  // short may have replaced, and a helper thread may have stored its own
  // best move for the root: the table's line from the root would name that.
  if (!(best == NoMove) && (r.length == 0 || !(r.line[0] == best)))
    r.length = score_line_after(&w->board, s, best, r.line);
  add_wdl(w, &r);
  send_report(w, r);
}

// A root search that left its window, once the search has run for a second:
// the bound it found, with the line that found it (for a fail low, which
// has none, the line's last one).
void report_bound(SearchWorker *w, int s, int d, int multipv, ScoreBound bound, int line) {
  if (!w->request.analyse || !is_main(w) || elapsed() < 1000) return;
  SearchReport r = score_record(w, s, d, multipv);
  r.bound = bound;
  add_analysis_fields(w, &r);
  const MainSearch *ms = w->main;
  const bool fresh = ms->pv.length[0] > 0;
  const move *pv = fresh ? ms->pv.line[0] : line < ms->root_pv_count ? ms->root_pv[line].line : nullptr;
  int n = fresh ? ms->pv.length[0] : line < ms->root_pv_count ? ms->root_pv[line].length : 0;
  r.length = own_line(&w->board, s, d, pv, n, r.line);
  add_wdl(w, &r);
  send_report(w, r);
}

}  // namespace

void report_totals(const SearchWorker *main) {
  const int64_t time = elapsed();
  const uint64_t nodes = searched_nodes(main);
  send_report(main, SearchReport::totals(main->main->depth_done, main->seldepth, nodes, speed(nodes, time),
                                         tt_hashfull(), time));
}

move level_choice(SearchWorker *main, move best) {
  const MainSearch &m = *main->main;
  if (!level_chooses(main->rules) || m.line_count <= 1) return best;
  int scores[MAX_ROOT_MOVES];
  for (int i = 0; i < m.line_count; i++) scores[i] = m.lines[i].score;
  const RootLine &l = m.lines[skill_pick(scores, m.line_count, main->rules.level.spread, skill_state())];
  report(main, l.score, l.depth, 1, l.m, true, nullptr);
  return l.m;
}

int clamp_depth(int depth) {
  return depth == 0 ? MaxDepth : depth < 1 ? 1 : depth > MaxDepth ? MaxDepth : depth;
}

namespace {

// The worker's root moves for a search over allowed (count of them) less the
// first `skip` moves of found.
void set_root_moves(SearchWorker *w, const move *allowed, int count, const RootLine *found, int skip) {
  w->root_count = 0;
  for (int i = 0; i < count; i++) {
    bool taken = false;
    for (int j = 0; j < skip; j++) taken |= found[j].m == allowed[i];
    if (!taken) w->root_moves[w->root_count++] = allowed[i];
  }
}

// Analysis mode: the root's own line, just searched, becomes line's.
void keep_root_pv(MainSearch *ms, int line) {
  RootPv &p = ms->root_pv[line];
  p.length = ms->pv.length[0];
  std::copy(ms->pv.line[0], ms->pv.line[0] + p.length, p.line);
  ms->root_pv_count = std::max(ms->root_pv_count, line + 1);
}

// Best first; a later line may have come out better than an earlier one.
void sort_lines(RootLine *found, int count) {
  std::stable_sort(found, found + count, [](const RootLine &a, const RootLine &b) { return a.score > b.score; });
}

// A depth of several lines cut short once its first done lines had
// completed (done >= 1). At depth 1 they are all the search has: they become
// the depth's lines, best first, reported and kept. Deeper, the lines of the
// depth before stay as shown unless the cut depth's best completed line
// starts with another move than shown, the move of the last line 1: that line
// is then reported as line 1. Returns the first move of the last line 1
// reported, the move to play.
move end_cut_depth(SearchWorker *w, RootLine *found, int done, int d, move shown) {
  sort_lines(found, done);
  if (d == 1) {
    for (int line = 0; line < done; line++)
      report(w, found[line].score, d, line + 1, found[line].m, true, nullptr);
    std::copy(found, found + done, w->main->lines);
    w->main->line_count = done;
  } else if (!(found[0].m == shown)) {
    report(w, found[0].score, d, 1, found[0].m, true, nullptr);
  }
  return found[0].m;
}

bool mate_found(const SearchRequest &r, int score) {
  return r.mate > 0 && score > MATE_BOUND - 1 && mate_in_moves(score) <= r.mate;
}

}  // namespace

move id_loop(SearchWorker *w) {
  const SearchRequest &request = w->request;
  const int max_depth = clamp_depth(request.depth);
  const bool main = is_main(w);
  std::memset(w->stack, 0, sizeof(w->stack));
  clear_history(&w->history);
  if (rules_game_histories(w->rules)) age_search_history(&w->histories);
  if (main) {
    w->main->line_count = 0;
    w->main->depth_done = 0;
    w->main->root_pv_count = 0;
  }

  // The root moves this search may take, as think prepared them.
  const move *allowed = w->root.moves;
  const int allowed_count = w->root.count;
  const bool restricted = w->root.restricted;
  set_root_moves(w, allowed, restricted ? allowed_count : 0, nullptr, 0);
  // Several lines are the main worker's, and never more than the root has.
  const int lines = main ? std::clamp(request.lines, 1, std::max(allowed_count, 1)) : 1;
  // A forced reply needs no deeper look: the main worker stops after depth 1
  // (unless a mate is to be proven).
  const bool single_reply = main && allowed_count == 1 && request.mate == 0;

  // Helpers of odd number start one ply deeper, so that the workers are not
  // all on the same iteration at once.
  int d = main ? 1 : 1 + (w->id & 1);
  // Each line's aspiration window, carried from one depth to the next.
  struct Window {
    int alpha = -INF, beta = INF;
  } window[MAX_ROOT_MOVES];
  RootLine found[MAX_ROOT_MOVES];
  move best = NoMove;
  MateMiss miss;
  MoveStability stability;
  send_report(w, SearchReport::depth_line(d));
  for (;;) {
    if (main) Control.window_left = false;
    for (int line = 0; line < lines; line++) {
      // Line 1 searches every allowed move; each next one leaves out the
      // moves of the lines before it.
      if (lines > 1) set_root_moves(w, allowed, line > 0 || restricted ? allowed_count : 0, found, line);
      int &alpha = window[line].alpha, &beta = window[line].beta;
      const bool narrow = rules_narrow_aspiration(w->rules);
      int delta = narrow ? tune::AspirationDelta : 16;
      int fail_highs = 0;
      int s;
      for (;;) {
        w->root_depth = d;
        s = search(w, alpha, beta, narrow ? aspiration_depth(d, fail_highs) : d, 0, true, &w->stack[0]);
        if (alpha < s && s < beta) {
          // Aspiration: from depth 5 on, search inside a window around the last score.
          if (d > 3 && !is_mate_score(s) && !is_tb_score(s)) {
            const int half = narrow ? tune::AspirationDelta : delta;
            alpha = s - half;
            beta = s + half;
          }
          break;
        }
        if (main) Control.window_left = true;
        if (!search_stopped())
          report_bound(w, s, d, lines > 1 ? line + 1 : 0, s <= alpha ? ScoreBound::Upper : ScoreBound::Lower,
                       line);
        if (narrow)
          widen_narrow_window(s, delta, &alpha, &beta, &fail_highs);
        // A tablebase result is far from any window: open it at once.
        else if (s <= alpha)
          alpha = is_tb_score(s) ? -INF : alpha - delta;
        else
          beta = is_tb_score(s) ? INF : beta + delta;
        delta += delta / 2;
        if (!search_stopped()) continue;
        break;
      }
      // A pass cut short leaves no trace, but for the first line of depth 1,
      // whose move is the search's answer when it has no other.
      if (search_stopped() && (d > 1 || line > 0))
        return line > 0 ? end_cut_depth(w, found, line, d, best) : best;
      found[line] = RootLine{w->stack[0].best, s, d};
      // A depth 1 cut short before its first root move came back with one
      // still answers with a move the root allows, never with none.
      if (std::find(allowed, allowed + allowed_count, found[line].m) == allowed + allowed_count &&
          allowed_count > 0)
        found[line].m = allowed[0];
      if (w->collect_pv) keep_root_pv(w->main, line);
      if (line > 0) continue;
      if (main) w->main->depth_done = d;
      if (lines > 1) {
        // Only depth 1's first line gets here cut short.
        if (search_stopped()) return end_cut_depth(w, found, 1, d, best);
        continue;
      }
      if (main) report(w, s, d, 0, found[0].m, restricted, &miss);
      best = found[0].m;
      if (main) Control.main_has_move.store(true, std::memory_order_relaxed);
      if (search_stopped()) {
        if (main) w->main->lines[0] = found[0], w->main->line_count = 1;
        return best;
      }
    }
    if (lines > 1) {
      sort_lines(found, lines);
      for (int line = 0; line < lines; line++)
        report(w, found[line].score, d, line + 1, found[line].m, true, nullptr);
      best = found[0].m;
      // A search of several lines has a move to answer once all of depth 1's are in.
      Control.main_has_move.store(true, std::memory_order_relaxed);
    }
    if (main) {
      std::copy(found, found + lines, w->main->lines);
      w->main->line_count = lines;
      if (mate_found(request, found[0].score)) {
        stop_search();
        return best;
      }
    }
    if (single_reply) {
      stop_search();
      return best;
    }
    // The selective search's soft limit: no iteration starts past it.
    if (main && rules_soft_time(w->rules) && soft_limit_reached(&stability, best, elapsed())) {
      stop_search();
      return best;
    }
    if (++d > max_depth) return best;
    send_report(w, SearchReport::depth_line(d));
  }
}
