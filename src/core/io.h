// Protocol output and fatal errors. Includes nothing of the engine, so every
// layer may use it; safe to call from any thread.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

// Held for each message, so that the text of two threads never interleaves
// and a fatal error is the last thing written.
inline std::mutex &io_mutex() {
  static std::mutex m;
  return m;
}

// printf-style output to standard output; every protocol reply goes here.
[[gnu::format(printf, 1, 2)]] inline void my_send(const char *fmt, ...) {
  std::lock_guard<std::mutex> hold(io_mutex());
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stdout, fmt, ap);
  va_end(ap);
}

// printf-style message to standard error, then exit status 1. The process
// ends without running static destructors, which other threads may still be
// using; standard output is flushed first.
[[noreturn, gnu::format(printf, 1, 2)]] inline void my_fatal(const char *fmt, ...) {
  io_mutex().lock();  // never released: nothing is written after this
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stderr, fmt, ap);
  va_end(ap);
  fflush(stdout);
  fflush(stderr);
  std::_Exit(1);
}
