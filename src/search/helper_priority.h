// The scheduling share of helper threads when a search has more threads than
// the processors it may run on: the main worker, which polls the input and
// keeps the clock, must not wait behind its own helpers for a time slice.
#pragma once

// The processors this process may run on (its affinity mask where the
// platform has one, else the hardware's count); at least 1.
int usable_cpus();

#include <thread>

// Lowers the calling thread's scheduling priority as far as the platform
// allows without privileges: on Linux the idle scheduling class (nice 19
// where the class is refused), on Windows the idle thread priority. Where
// there is no per-thread priority it does nothing. A thread cannot take its
// priority back: call it only on a helper's own thread.
void lower_thread_priority();
// The same for a thread just started, from the thread that started it, so
// that the class holds once this returns, whether or not the thread has run
// yet: on Linux only (elsewhere, and where the class is refused, the thread's
// own lower_thread_priority does it).
void lower_priority_of(std::thread *t);
