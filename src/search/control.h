// The search control: what every worker of one search shares, its clocks,
// limits and node total; the stop flag and the input poll are those of all
// the command loop's work (core/work.h). The command loop and the main
// worker write it; helpers only publish their nodes and read the rest. It
// knows nothing of workers or threads: the thread pool drives them.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/types.h"
#include "core/work.h"

struct SearchReport;

struct SearchControl {
  // Nodes every worker of the search has published: each adds 1024 as it
  // passes each 1024th node of its own (a helper its last few as it ends).
  // Relaxed, as the stop flag.
  std::atomic<uint64_t> nodes{0};
  // Successful endgame-table probes of every worker, added as they succeed.
  std::atomic<uint64_t> tbhits{0};
  // Set once the main worker has a move to answer: the first line of its
  // first iteration has completed (with several lines, every line of it).
  // Before that a helper never stops the search, nor a limit one of several
  // lines.
  std::atomic<bool> main_has_move{false};
  uint64_t node_limit = 0;   // nodes of all workers; 0 = none
  int64_t start_clock = 0;   // monotonic wall clock, milliseconds
  int64_t time_clock = 0;    // budget in milliseconds from start_clock; 0 = none
  bool verbose = true;       // progress lines (driven by the Verbose option)
  int multipv = 1;           // root lines searched and reported per depth, best first
  int mate = 0;              // stop once a mate in at most this many moves is found; 0 = none
  bool analyse = false;      // analysis mode: the main worker keeps its own line and seldepth
  bool show_wdl = false;     // score lines carry the win/draw/loss estimate
  // The root moves the search may take ("searchmoves"); all when count is 0.
  // Each must be legal at the root.
  move searchmoves[256];
  int searchmoves_count = 0;
  // Called with every line the main worker reports; the front end points it
  // at its printer. Null means a silent search.
  void (*report)(const SearchReport &r) = nullptr;
};

extern SearchControl Control;

// The search's words for the work's stop flag: set by "stop", a limit or the
// root policy, and every worker unwinds.
inline bool search_stopped() { return work_stopped(); }
inline void stop_search() { stop_work(); }

inline uint64_t published_nodes() { return Control.nodes.load(std::memory_order_relaxed); }
inline uint64_t searched_tbhits() { return Control.tbhits.load(std::memory_order_relaxed); }
// A worker's report of n more nodes: 1024 at each 1024th node of its own,
// a helper's last few as its search ends.
inline void publish_nodes(uint64_t n) { Control.nodes.fetch_add(n, std::memory_order_relaxed); }

// Milliseconds on a monotonic wall clock.
int64_t now_ms();

// Makes the control ready for a new search with these limits (a node limit
// over all workers and a time budget, 0 = none): no stop, no move, no nodes,
// the clock started now.
void start_search_control(uint64_t node_limit, int64_t time);

// Run by every 1024th node of the main worker once it has published it: the
// node limit (over all workers), then the time limit, stop the search (with
// several lines, not before the main worker has a move); otherwise the
// input poll serves waiting input.
void check_limits();

// A helper that finds the node limit reached stops the search, but not
// before the main worker has a move to answer: until then it waits, adding
// no nodes.
void helper_at_node_limit();
