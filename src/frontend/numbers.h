// Reading numbers out of protocol and command-line text.
#pragma once

#include <cstdint>

// The signed decimal at the start of text, after any blanks (spaces, tabs,
// line ends): an optional sign, then digits; saturated to the int range. 0
// when no digit follows the sign.
int read_int(const char *text);

// The decimal digits at the start of text (no sign, no blanks), saturated to
// the largest value; 0 when text does not start with a digit.
uint64_t my_atoull(const char *text);
