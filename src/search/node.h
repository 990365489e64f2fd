// The steps both searches take on entering a node, before any move: count
// and poll, draw and ply limits, the mate-distance window, the table probe.
#pragma once

#include <algorithm>
#include <cstdint>
#include <thread>

#include "board/board.h"
#include "eval/eval.h"
#include "eval/nnue_net.h"
#include "search/control.h"
#include "search/prefetch.h"
#include "search/skill.h"
#include "search/tt.h"
#include "search/worker.h"

// The most a move can add to the material balance, in endgame values: its
// victim, a pawn for an en-passant capture, a promotion's gain. The futility
// and delta tests of both searches compare it with alpha.
// A Chess960 board's castling takes its own rook: it gains nothing.
inline int optimistic_gain(const Board *b, move m) {
  int gain = (b->all_bb[b->turn] & Bit[m.tsq]) ? 0 : Material[1][b->piece_on[m.tsq]];
  if (m.ep)
    gain += 100;
  else if (m.promotion != NO_PIECE)
    gain += Material[1][m.promotion] - 85;
  return gain;
}

// The static evaluation of the worker's board: the search's network's, or
// the hand-written evaluation when its rules have none. (At default settings
// there is none: one load, as this runs at every node.)
inline int evaluate(SearchWorker *w) {
  if (const NnueNet *net = rules_network(w->rules)) [[unlikely]]
    return nnue_evaluate(&w->nnue, &w->board, *net);
  return calc_eval(&w->board, &w->pawns);
}

// Every 1024 nodes of a worker: they are published for the totals; the main
// worker checks the limits and the input, a helper the node limit (and a
// helper that yields gives up its processor). A helper whose search has
// stopped publishes nothing more: the next search may have begun.
inline void node_checkpoint(SearchWorker *w) {
  if (is_main(w)) {
    publish_nodes(1024);
    check_limits(w->request);
    return;
  }
  if (search_stopped()) return;
  publish_nodes(1024);
  if (w->yields) std::this_thread::yield();
  if (w->request.nodes != 0 && published_nodes() >= w->request.nodes) helper_at_node_limit();
}

// A playing level's far captures (three squares or more) that this search
// does not see, left out of the node's list (skill_overlooks): the side to
// move misses them and so does the side that fears them. Not in check; a
// node of the principal search keeps at least one move, since none would
// read as a mate or a stalemate (the quiescence search then stands pat).
inline void overlook_far_captures(const SearchWorker *w, const Board *b, uint64_t key, MoveSortList *list,
                                  bool keep_one) {
  if (b->st->checkers) return;
  int kept = 0;
  for (int i = 0; i < list->count; i++) {
    const move m = list->items[i].m;
    const bool far = !m.ep && KingDistance[m.fsq][m.tsq] >= 3 && b->piece_on[m.tsq] != NO_PIECE &&
                     !(b->all_bb[b->turn] & Bit[m.tsq]);
    if (far && skill_overlooks(key, move_code(m), w->rules.overlook_salt, w->rules.level.overlook)) continue;
    list->items[kept++] = list->items[i];
  }
  if (kept > 0 || !keep_one) list->count = kept;
}

// What a node knows once it has been entered.
struct NodeStart {
  uint64_t key;  // full position key
  int alpha;     // the window narrowed to the mate distances of this ply
  int beta;
  int eval;      // static evaluation (from the table when it has the node), -INF in check
  int value;     // the node's result when enter_node settled it
  // The table's entry of the node, for the singular test: its depth
  // (NoTableDepth when the table has none), type and node-relative score.
  int tt_depth;
  int tt_type;
  int tt_score;
};

constexpr int NoTableDepth = -128;

// Enters a node of the principal search (Quiescence false) or of the
// quiescence search. Returns true when the node is settled at once, with its
// result in n->value: a draw by rule, the ply limit, an empty mate-distance
// window or a table cutoff. The root of the principal search is neither
// checked for a draw nor cut by the table, nor is a node searched without
// its excluded move (whose entry is the full node's). The table's move becomes
// info->tt_move; the principal search takes it only from an entry of depth 1
// or more.
template <bool Quiescence>
[[gnu::always_inline]] inline bool enter_node(SearchWorker *w, int alpha, int beta, int depth,
                                              int ply, bool is_pv, SearchInfo *info, NodeStart *n) {
  Board *b = &w->board;
  info->best = NoMove;
  info->tt_move = NoMove;
  info->reduction = 0;
  n->key = get_key(b);
  prefetch_entry(n->key);  // the probe below would otherwise wait for memory
  if ((++w->nodes & 1023) == 0)
    node_checkpoint(w);
  else if (w->nodes >= w->level_nodes)
    check_level_nodes(w->request);

  const bool root = !Quiescence && ply == 0;
  // Deep enough to stop: the entries above this one stay free for the
  // children (one for the quiescence search, two for the principal search).
  constexpr int LastPly = Quiescence ? MAX_PLY - 2 : MAX_PLY - 3;
  if (!root && (board_is_draw(b) || ply > LastPly)) {
    n->value = 0;
    return true;
  }

  n->alpha = std::max(alpha, ply - MATE);
  n->beta = std::min(beta, MATE - 1 - ply);
  if (n->alpha >= n->beta) {
    n->value = n->alpha;
    return true;
  }

  TTEntry e;
  n->tt_depth = NoTableDepth;
  if (tt_probe(n->key, &e)) {
    const bool excluding = !Quiescence && !(info->excluded == NoMove);
    if (!root && !excluding && tt_cutoff(&e, is_pv, depth, n->beta, ply)) {
      tt_refresh(n->key);
      n->value = score_from_tt(e.score, ply);
      return true;
    }
    n->eval = e.eval;
    n->tt_depth = e.depth;
    n->tt_type = tt_type(&e);
    n->tt_score = score_from_tt(e.score, ply);
    if (Quiescence || e.depth >= 1) info->tt_move = e.best;
  } else {
    n->eval = b->st->checkers ? -INF : evaluate(w);
  }
  return false;
}
