/*
 * Starts, re-times and ends one search through the shared Control. Both time limits are kept as
 * milliseconds after start_clock, so a check compares the clock with a single sum. Reaching a
 * limit only sets the stop flag. start_search_control has to come before any counting, because it
 * zeroes the totals and clears main_has_move, on which the checks depend.
 */
#include "search/control.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

SearchControl Control;

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void start_search_control(const TimeBudget &budget, bool soft_time) {
  start_work();
  Control.main_has_move.store(false, std::memory_order_relaxed);
  Control.nodes.store(0, std::memory_order_relaxed);
  Control.tbhits.store(0, std::memory_order_relaxed);
  Control.start_clock = now_ms();
  Control.budget = budget;
  Control.window_left = false;
  Control.budget_from = 0;
  Control.soft_time = soft_time;
}

void restart_budget(const TimeBudget &budget) {
  const int64_t elapsed = now_ms() - Control.start_clock;
  auto from_now = [elapsed](int32_t ms) {
    // Shifts a limit by the time already gone: 2000 ms granted 5000 ms into the search becomes
    // 7000. Zero must stay zero, or "no limit" would become one that has already passed.
    return ms == 0 ? 0 : int32_t(std::clamp<int64_t>(elapsed + ms, INT32_MIN, INT32_MAX));
  };
  Control.budget = TimeBudget{from_now(budget.time), from_now(budget.max_time)};
  Control.window_left = false;
  Control.budget_from = elapsed;
}

void helper_at_node_limit() {
  // A stop from elsewhere also ends the wait; otherwise this thread would spin on if main_has_move
  // were never set.
  while (!Control.main_has_move.load(std::memory_order_relaxed) && !search_stopped())
    std::this_thread::yield();
  stop_search();
}

void check_level_nodes(const SearchRequest &request) {
  if (request.lines <= 1 || Control.main_has_move.load(std::memory_order_relaxed)) stop_search();
}

void check_limits(const SearchRequest &request) {
  // A search of several lines finishes depth 1 before a limit may end it, so
  // that it always has its lines to show.
  const bool may_stop = request.lines <= 1 || Control.main_has_move.load(std::memory_order_relaxed);
  const int64_t time =
      Control.window_left || Control.soft_time ? Control.budget.max_time : Control.budget.time;
  if (may_stop && request.nodes != 0 && published_nodes() >= request.nodes)
    stop_search();
  else if (may_stop && time != 0 && now_ms() >= Control.start_clock + time)
    stop_search();
  else
    poll_input();
}
