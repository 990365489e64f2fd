#include "search/control.h"

#include <chrono>
#include <thread>

#include "search/threads.h"
#include "search/worker.h"

SearchControl Control;

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void helper_at_node_limit() {
  while (!Control.main_has_move.load(std::memory_order_relaxed) && !search_stopped())
    std::this_thread::yield();
  stop_search();
}

void check_limits(const SearchWorker *main) {
  // A search of several lines finishes depth 1 before a limit may end it, so
  // that it always has its lines to show.
  const bool may_stop = Control.multipv <= 1 || Control.main_has_move.load(std::memory_order_relaxed);
  if (may_stop && Control.node_limit != 0 && searched_nodes(main) >= Control.node_limit)
    stop_search();
  else if (may_stop && Control.time_clock != 0 && now_ms() >= Control.start_clock + Control.time_clock)
    stop_search();
  else if (Control.poll)
    Control.poll();
}
