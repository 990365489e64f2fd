// Protocol output and fatal errors. Includes nothing of the engine, so every
// layer may use it.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// printf-style output to standard output; every protocol reply goes here.
[[gnu::format(printf, 1, 2)]] inline void my_send(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stdout, fmt, ap);
  va_end(ap);
}

// printf-style message to standard error, then exit status 1.
[[noreturn, gnu::format(printf, 1, 2)]] inline void my_fatal(const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stderr, fmt, ap);
  va_end(ap);
  exit(1);
}
