/*
 * Parsing and narrowing are separate steps: read_number keeps a sign and a 64-bit magnitude, and
 * the wrappers clamp that to their own range.
 */
#include "frontend/numbers.h"

#include <climits>

int Number::as_int() const {
  // Magnitude 2147483648 is still allowed here and gives INT_MIN; negating in 64 bits avoids int
  // overflow.
  if (negative) return magnitude > uint64_t(INT_MAX) + 1 ? INT_MIN : int(-int64_t(magnitude));
  return magnitude > uint64_t(INT_MAX) ? INT_MAX : int(magnitude);
}

Number read_number(const char *s, NumberRule rule) {
  Number n;
  if (*s == '\0') {
    n.fault = Missing;
    return n;
  }
  if (rule == SignedPrefix && (*s == '-' || *s == '+')) n.negative = *s++ == '-';
  if (*s < '0' || *s > '9') {
    n.fault = NotANumber;
    n.negative = false;
    return n;
  }
  // Every digit is read even once the value has saturated, so that the
  // DigitsOnly rule sees where they end.
  for (; *s >= '0' && *s <= '9'; s++) {
    const unsigned d = unsigned(*s - '0');
    // Dividing keeps the test itself from wrapping; a saturated value meets it again, so it stays
    // at UINT64_MAX.
    n.magnitude = n.magnitude > (UINT64_MAX - d) / 10 ? UINT64_MAX : n.magnitude * 10 + d;
  }
  if (rule == DigitsOnly && *s != '\0') n = Number{NotANumber};
  return n;
}

int read_int(const char *s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) s++;
  return read_number(s, SignedPrefix).as_int();
}

uint64_t my_atoull(const char *text) { return read_number(text, UnsignedPrefix).as_u64(); }
