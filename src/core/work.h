// The stop flag and the input poll of the long work the command loop runs, a
// search or a perft count: the work calls poll_input() at its own pace and
// ends once work_stopped(); the poll (the front end's) serves waiting input,
// where "stop", "quit" and the end of input set the flag. Includes nothing
// of the engine, so every layer may use it.
//
// Each piece of work has a ticket, handed out by start_work, and the thread
// doing it keeps that ticket (a search's helpers join it with join_work).
// The flag is the last ticket stopped, so stopping a piece of work stops it
// for every thread on it and for no later one: a search's helper that has
// not yet had a time slice to see its stop still sees it after the next
// search has begun.
#pragma once

#include <atomic>
#include <cstdint>

struct WorkControl {
  // The last ticket stopped. Read on every move of every node by every
  // search thread, so relaxed: nothing else is published with it.
  std::atomic<uint32_t> stopped{0};
  // The last ticket handed out.
  std::atomic<uint32_t> issued{1};
  // Serves waiting input; the front end sets it at start-up. Null: no poll.
  void (*poll)() = nullptr;
};

inline WorkControl Work;
// The ticket of the work the thread is doing (or last did). A thread that
// never started or joined any holds one that is not stopped until the
// first work is.
inline thread_local uint32_t WorkTicket = 1;

// Whether ticket a comes after b, across the wrap of the count.
inline bool ticket_after(uint32_t a, uint32_t b) { return int32_t(a - b) > 0; }

inline bool work_stopped() { return !ticket_after(WorkTicket, Work.stopped.load(std::memory_order_relaxed)); }
// Stops the thread's work (a later one, already begun, is left running).
inline void stop_work() {
  uint32_t s = Work.stopped.load(std::memory_order_relaxed);
  while (ticket_after(WorkTicket, s) && !Work.stopped.compare_exchange_weak(s, WorkTicket, std::memory_order_relaxed)) {
  }
}
// A new piece of work begins on this thread, not stopped.
inline void start_work() { WorkTicket = Work.issued.fetch_add(1, std::memory_order_relaxed) + 1; }
// The ticket of this thread's work, for another thread to join it.
inline uint32_t work_ticket() { return WorkTicket; }
inline void join_work(uint32_t ticket) { WorkTicket = ticket; }
inline void poll_input() {
  if (Work.poll) Work.poll();
}
