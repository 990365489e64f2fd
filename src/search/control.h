// The search control: what every worker of one search shares. The command
// loop and the main worker write it; helper workers only read the stop flag.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/types.h"

struct SearchReport;
struct SearchWorker;

struct SearchControl {
  // Set by "stop", a limit or the root policy; every worker unwinds. Read on
  // every move of every node, so relaxed: nothing else is published with it.
  std::atomic<bool> stop{false};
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
  // Called every 1024 nodes of the main worker once the limits have not
  // stopped the search; the front end points it at its input poll. Null
  // means no polling.
  void (*poll)() = nullptr;
  // Called with every line the main worker reports; the front end points it
  // at its printer. Null means a silent search.
  void (*report)(const SearchReport &r) = nullptr;
};

extern SearchControl Control;

inline bool search_stopped() { return Control.stop.load(std::memory_order_relaxed); }
inline void stop_search() { Control.stop.store(true, std::memory_order_relaxed); }

// Milliseconds on a monotonic wall clock.
int64_t now_ms();

// Run by every 1024th node of the main worker: the node limit (over all
// workers), then the time limit, stop the search (with several lines, not
// before the main worker has a move); otherwise the poll (when set) serves
// waiting input.
void check_limits(const SearchWorker *main);

// A helper that finds the node limit reached stops the search, but not
// before the main worker has a move to answer: until then it waits, adding
// no nodes.
void helper_at_node_limit();
