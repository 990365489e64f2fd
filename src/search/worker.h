// A search worker: everything one thread needs to search a position of its
// own, apart from the hash table and the search control, which all share.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/board.h"
#include "core/score.h"
#include "eval/nnue.h"
#include "eval/pawns.h"
#include "search/control.h"
#include "search/correction.h"
#include "search/history.h"
#include "search/main_search.h"
#include "search/order.h"
#include "search/request.h"
#include "search/root_moves.h"
#include "search/rules.h"
#include "search/search_info.h"

struct SearchWorker {
  Board board;                // its own copy of the root, made with copy_board
  SearchInfo stack[MAX_PLY];  // zeroed per search
  HistoryTable history;       // zeroed per search
  SearchHistory histories;    // the selective search's: kept across searches, aged
  CorrectionHistory correction;  // the selective search's: kept across searches
  int root_depth = 0;         // the depth of the iteration being searched
  PawnTable pawns;            // kept across searches: it caches a function of the key
  NnueStack nnue;             // the learned evaluation's accumulators, by record
  uint64_t nodes = 0;         // this worker's nodes in the current search
  SearchRequest request;      // the current search's, copied by think
  SearchRules rules;          // the current search's rules, chosen once by think
  SearchRoot root;            // the current search's root, prepared by think
  // The main worker's own node count from which a level's budget is
  // checked at every node (rules.level_nodes); never reached otherwise.
  uint64_t level_nodes = UINT64_MAX;
  int id = 0;                 // 0 is the main worker
  // The main search's own record, for the main worker only; null for helpers.
  MainSearch *main = nullptr;
  // Analysis mode (main worker only): the search keeps main->pv and seldepth
  // (the deepest ply entered, the quiescence search included, counted from
  // 1 at the root's children).
  bool collect_pv = false;
  int seldepth = 0;
  // A helper of a search with more threads than processors: it runs at the
  // lowest priority and gives up its processor every 1024 nodes, so that
  // the main worker gets the time slices it needs to poll the input and keep
  // the clock. Set before the helper's thread starts.
  bool yields = false;
  // The root moves the search at ply 0 may take: all when root_count is 0.
  // id_loop sets them from the root's allowed moves, less (for the main
  // worker) the moves of the lines already found at this depth.
  move root_moves[MAX_ROOT_MOVES];
  int root_count = 0;
};

inline bool is_main(const SearchWorker *w) { return w->id == 0; }

// On entering a node at ply, in analysis mode: its line starts empty and the
// selective depth grows.
[[gnu::always_inline]] inline void pv_enter(SearchWorker *w, int ply) {
  if (!w->collect_pv) return;
  w->main->pv.length[ply] = 0;
  if (ply > w->seldepth) w->seldepth = ply;
}

// m raised alpha at ply: the node's line becomes m and then the child's.
inline void pv_update(SearchWorker *w, int ply, move m) {
  if (!w->collect_pv) return;
  PvStack &p = w->main->pv;
  p.line[ply][0] = m;
  int n = ply + 1 <= MAX_PLY ? p.length[ply + 1] : 0;
  n = n < MAX_PLY - 1 ? n : MAX_PLY - 1;
  for (int i = 0; i < n; i++) p.line[ply][i + 1] = p.line[ply + 1][i];
  p.length[ply] = n + 1;
}

// The nodes of the current (or last) search: every worker's as published,
// and the main worker's own since its last 1024th, so that one thread's
// total is exact. Read by the main worker, or once the search has ended.
inline uint64_t searched_nodes(const SearchWorker *main) { return published_nodes() + (main->nodes & 1023); }
