// The values of the data tools' command lines, read by one rule: a whole
// number is digits and nothing else, a real number a finite decimal, and
// each must lie within its range. A value that breaks the rule is refused
// rather than brought into range: a NaN or an overflow would run the tool
// on nonsense.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "frontend/numbers.h"

// The whole number v in lo..hi into *out; false, *out untouched, otherwise
// (a sign, a fraction, an exponent, a value beyond the 64 bits).
inline bool arg_whole(const char *v, uint64_t lo, uint64_t hi, uint64_t *out) {
  const Number n = read_number(v, DigitsOnly);
  if (n.fault != NoFault || n.magnitude == UINT64_MAX || n.magnitude < lo || n.magnitude > hi)
    return false;
  *out = n.magnitude;
  return true;
}

// The same into an int.
inline bool arg_int(const char *v, int lo, int hi, int *out) {
  uint64_t x;
  if (lo < 0 || !arg_whole(v, uint64_t(lo), uint64_t(hi), &x)) return false;
  *out = int(x);
  return true;
}

// The real number v in lo..hi (lo itself excluded when open_low) into *out;
// false for text that is no number, a NaN, an infinity or a value beyond the range.
inline bool arg_real(const char *v, double lo, double hi, bool open_low, double *out) {
  char *end;
  const double x = std::strtod(v, &end);
  if (end == v || *end || !std::isfinite(x) || x < lo || x > hi || (open_low && x == lo))
    return false;
  *out = x;
  return true;
}
