#include "frontend/numbers.h"

#include <climits>

int read_int(const char *s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) s++;
  bool negative = *s == '-';
  if (*s == '-' || *s == '+') s++;
  long long n = 0;
  for (; *s >= '0' && *s <= '9'; s++) {
    n = n * 10 + (*s - '0');
    if (n > INT_MAX) {  // saturate, never overflow
      n = negative ? INT_MAX + 1LL : INT_MAX;
      break;
    }
  }
  return int(negative ? -n : n);
}

uint64_t my_atoull(const char *text) {
  uint64_t v = 0;
  for (; *text >= '0' && *text <= '9'; text++) {
    unsigned d = unsigned(*text - '0');
    if (v > (UINT64_MAX - d) / 10) return UINT64_MAX;
    v = v * 10 + d;
  }
  return v;
}
