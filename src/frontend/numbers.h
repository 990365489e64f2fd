// Reading numbers out of protocol and command-line text: one reader, with
// the rule each caller reads by. No text overflows: values saturate.
#pragma once

#include <cstdint>

// How much of a text makes the number.
enum NumberRule {
  SignedPrefix,    // an optional sign, then digits; what follows them is not
                   // read ("12abc" is 12): the values of protocol commands
  UnsignedPrefix,  // digits first, then anything; a sign is no digit
  DigitsOnly,      // digits and nothing else: the settings of the command line
};

// Why a text is no number by its rule.
enum NumberFault {
  NoFault,
  Missing,     // the text is empty
  NotANumber,  // no digit where one must be, or (DigitsOnly) text after the digits
};

// A number as read: its sign and its magnitude, saturated at UINT64_MAX.
struct Number {
  NumberFault fault = NoFault;
  bool negative = false;
  uint64_t magnitude = 0;  // 0 when there is a fault
  // The value brought into the int range.
  int as_int() const;
  // The value brought into the unsigned range: a negative one is 0.
  uint64_t as_u64() const { return negative ? 0 : magnitude; }
};

// Reads the number at the very start of text (no blanks skipped) by the rule.
Number read_number(const char *text, NumberRule rule);

// The signed decimal at the start of text, after any blanks (spaces, tabs,
// line ends): an optional sign, then digits; saturated to the int range. 0
// when no digit follows the sign.
int read_int(const char *text);

// The decimal digits at the start of text (no sign, no blanks), saturated to
// the largest value; 0 when text does not start with a digit.
uint64_t my_atoull(const char *text);
