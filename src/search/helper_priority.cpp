#include "search/helper_priority.h"

#include <thread>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#elif defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

int usable_cpus() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
#endif
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? int(n) : 1;
}

void lower_thread_priority() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  // The idle class: a normal thread (the main worker) takes the processor
  // from such a thread whenever it is ready to run. Linux keeps the class per
  // thread; where it is refused, the lowest nice value still helps.
  const sched_param none{};
  if (sched_setscheduler(pid_t(syscall(SYS_gettid)), SCHED_IDLE, &none) != 0)
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 19);
#elif defined(_WIN32)
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE);
#endif
}

void lower_priority_of(std::thread *t) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  const sched_param none{};
  pthread_setschedparam(t->native_handle(), SCHED_IDLE, &none);
#else
  (void)t;
#endif
}
