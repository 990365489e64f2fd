#include "search/control.h"

#include <chrono>
#include <thread>

SearchControl Control;

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void start_search_control(uint64_t node_limit, int64_t time) {
  start_work();
  Control.main_has_move.store(false, std::memory_order_relaxed);
  Control.nodes.store(0, std::memory_order_relaxed);
  Control.tbhits.store(0, std::memory_order_relaxed);
  Control.node_limit = node_limit;
  Control.start_clock = now_ms();
  Control.time_clock = time;
}

void helper_at_node_limit() {
  while (!Control.main_has_move.load(std::memory_order_relaxed) && !search_stopped())
    std::this_thread::yield();
  stop_search();
}

void check_limits() {
  // A search of several lines finishes depth 1 before a limit may end it, so
  // that it always has its lines to show.
  const bool may_stop = Control.multipv <= 1 || Control.main_has_move.load(std::memory_order_relaxed);
  if (may_stop && Control.node_limit != 0 && published_nodes() >= Control.node_limit)
    stop_search();
  else if (may_stop && Control.time_clock != 0 && now_ms() >= Control.start_clock + Control.time_clock)
    stop_search();
  else
    poll_input();
}
