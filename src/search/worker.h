// A search worker: everything one thread needs to search a position of its
// own, apart from the hash table and the search control, which all share.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/board.h"
#include "eval/pawns.h"
#include "search/order.h"
#include "search/tt.h"

// Per-ply record of the search stack.
struct SearchInfo {
  move best;       // best move found at the node so far
  move tt_move;    // move to try first
  int reduction;   // late-move reduction chosen for the move being searched
  move killer[2];  // two most recent quiet moves that were best at this ply
};

// One root line of the main worker: a root move with its score.
struct RootLine {
  move m;
  int score;
};

constexpr int MAX_ROOT_MOVES = 256;

// The result of a worker's last completed iteration.
struct IterationResult {
  int depth;   // 0 before the first one
  int score;
  move best;
};

struct SearchWorker {
  Board board;                // its own copy of the root, made with copy_board
  SearchInfo stack[MAX_PLY];  // zeroed per search
  HistoryTable history;       // zeroed per search
  PawnTable pawns;            // kept across searches: it caches a function of the key
  uint64_t nodes = 0;         // this worker's nodes in the current search
  // nodes, published every 1024 nodes for the main worker's totals.
  std::atomic<uint64_t> shared_nodes{0};
  int id = 0;                 // 0 is the main worker
  IterationResult result{};
  // The root moves the search at ply 0 may take: all when root_count is 0.
  // id_loop sets them from the search's allowed moves, less (for the main
  // worker) the moves of the lines already found at this depth.
  move root_moves[MAX_ROOT_MOVES];
  int root_count = 0;
  // The main worker's lines of its last depth whose every line completed,
  // best first; line_count is 0 before the first.
  RootLine lines[MAX_ROOT_MOVES];
  int line_count = 0;
  // The main worker's report of the root move it starts searching (its
  // "currmove" line); null for helpers and when progress lines are off.
  void (*on_root_move)(const SearchWorker *w, move m, int number) = nullptr;
};

inline bool is_main(const SearchWorker *w) { return w->id == 0; }
