// The search control: the live state every worker of one search shares, its
// clock and node total; the stop flag and the input poll are those of all
// the command loop's work (core/work.h). What the search was asked to do is
// its request (search/request.h), of which every worker has a copy. The
// command loop and the main worker write the control; helpers only publish
// their nodes and read the rest. It knows nothing of workers or threads:
// the thread pool drives them.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/types.h"
#include "core/work.h"
#include "search/request.h"

struct SearchControl {
  // Nodes every worker of the search has published: each adds 1024 as it
  // passes each 1024th node of its own (a helper its last few as it ends).
  // Relaxed, as the stop flag.
  std::atomic<uint64_t> nodes{0};
  // Successful tablebase probes of every worker, added as they succeed.
  std::atomic<uint64_t> tbhits{0};
  // Set once the main worker has a move to answer: the first line of its
  // first iteration has completed (with several lines, every line of it).
  // Before that a helper never stops the search, nor a limit one of several
  // lines.
  std::atomic<bool> main_has_move{false};
  // The clock, kept by the main worker's thread alone (a "ponderhit" is
  // served by its poll): the budgets in force from start_clock (a monotonic
  // wall clock, milliseconds), and whether the current iteration's score
  // has left its window, when max_time applies instead of time.
  int64_t start_clock = 0;
  TimeBudget budget;
  bool window_left = false;
  // When the budgets were set, in milliseconds from start_clock (0, or the
  // ponderhit's time), and whether max_time is the limit at every node, the
  // budget's time only a soft limit between iterations (time_rules.h).
  int64_t budget_from = 0;
  bool soft_time = false;
  // Progress lines (driven by the Verbose option): read as the search goes,
  // so that a change during a search takes effect at once.
  bool verbose = true;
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

// Makes the control ready for a new search with these budgets: no stop, no
// move, no nodes, the clock started now; with soft_time, the budget's time
// is a soft limit.
void start_search_control(const TimeBudget &budget, bool soft_time);

// The budgets become these, counted from now rather than from the start
// (0 still none): a pondering search that has had its "ponderhit".
void restart_budget(const TimeBudget &budget);

// Run by every 1024th node of the main worker once it has published it: the
// request's node limit (over all workers), then the time limit, stop the
// search (with several lines, not before the main worker has a move);
// otherwise the input poll serves waiting input.
void check_limits(const SearchRequest &request);

// Run by the main worker at every node from a level's node budget on: it
// stops the search as the node limit would (with several lines, once the
// main worker has a move).
void check_level_nodes(const SearchRequest &request);

// A helper that finds the node limit reached stops the search, but not
// before the main worker has a move to answer: until then it waits, adding
// no nodes.
void helper_at_node_limit();
