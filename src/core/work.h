// The stop flag and the input poll of the long work the command loop runs, a
// search or a perft count: the work calls poll_input() at its own pace and
// ends once work_stopped(); the poll (the front end's) serves waiting input,
// where "stop", "quit" and the end of input set the flag. Includes nothing
// of the engine, so every layer may use it.
#pragma once

#include <atomic>

struct WorkControl {
  // Read on every move of every node by every search thread, so relaxed:
  // nothing else is published with it.
  std::atomic<bool> stop{false};
  // Serves waiting input; the front end sets it at start-up. Null: no poll.
  void (*poll)() = nullptr;
};

inline WorkControl Work;

inline bool work_stopped() { return Work.stop.load(std::memory_order_relaxed); }
inline void stop_work() { Work.stop.store(true, std::memory_order_relaxed); }
// Clears the flag as a new piece of work begins.
inline void start_work() { Work.stop.store(false, std::memory_order_relaxed); }
inline void poll_input() {
  if (Work.poll) Work.poll();
}
