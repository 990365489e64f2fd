// The one number reader: its three rules, saturation, and the integer and
// unsigned readers built on it.
#include "frontend/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Blanks are skipped only before the sign, and reading stops at the first character that is not a
// digit, so "12ab" gives 12 but "- 5" gives 0. Text without digits also gives 0. 2147483648, one
// past the int range, sticks at INT_MAX instead of wrapping negative.
TEST(ReadInt, SignDigitsBlanksAndSaturation) {
  const struct {
    const char *text;
    int value;
  } cases[] = {
      {"42", 42},       {"  12", 12},     {"\t-5", -5},          {"+7", 7},
      {"12ab", 12},     {"007", 7},       {"x", 0},              {"-", 0},
      {"", 0},          {"- 5", 0},       {"2147483647", INT_MAX}, {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},          {"-99999999999999999999", INT_MIN},
      {"99999999999999999999", INT_MAX},
  };
  for (const auto &c : cases) EXPECT_EQ(read_int(c.text), c.value) << '"' << c.text << '"';
}

// Each rule on the texts that tell the rules apart, with the value as the
// protocol (int) and as a count (unsigned) take it.
TEST(ReadNumber, RulesFaultsAndSaturatedValues) {
  // A fault makes both values 0, but overflow is no fault: it saturates separately in each view.
  // 18446744073709551615 is exactly UINT64_MAX as a count and INT_MAX as an int, while "-5" stays
  // -5 as an int and becomes 0 as a count.
  const struct {
    const char *text;
    NumberRule rule;
    NumberFault fault;
    int as_int;
    uint64_t as_u64;
  } cases[] = {
      {"12", DigitsOnly, NoFault, 12, 12},
      {"007", DigitsOnly, NoFault, 7, 7},
      {"12abc", DigitsOnly, NotANumber, 0, 0},
      {"+5", DigitsOnly, NotANumber, 0, 0},
      {"-1", DigitsOnly, NotANumber, 0, 0},
      {" 5", DigitsOnly, NotANumber, 0, 0},
      {"", DigitsOnly, Missing, 0, 0},
      {"99999999999999999999999", DigitsOnly, NoFault, INT_MAX, UINT64_MAX},
      {"18446744073709551615", DigitsOnly, NoFault, INT_MAX, UINT64_MAX},
      {"12abc", SignedPrefix, NoFault, 12, 12},
      {"1e6", SignedPrefix, NoFault, 1, 1},
      {"-5", SignedPrefix, NoFault, -5, 0},
      {"+6", SignedPrefix, NoFault, 6, 6},
      {"-0", SignedPrefix, NoFault, 0, 0},
      {"-", SignedPrefix, NotANumber, 0, 0},
      {"x1", SignedPrefix, NotANumber, 0, 0},
      {"", SignedPrefix, Missing, 0, 0},
      {"-2147483648", SignedPrefix, NoFault, INT_MIN, 0},
      {"-2147483649", SignedPrefix, NoFault, INT_MIN, 0},
      {"-99999999999999999999999", SignedPrefix, NoFault, INT_MIN, 0},
      {"+5", UnsignedPrefix, NotANumber, 0, 0},
      {"42 and more", UnsignedPrefix, NoFault, 42, 42},
  };
  for (const auto &c : cases) {
    // The rule is part of the trace because the same text, such as "12abc", appears under more
    // than one rule.
    SCOPED_TRACE(std::string("\"") + c.text + "\" rule " + std::to_string(c.rule));
    const Number n = read_number(c.text, c.rule);
    EXPECT_EQ(n.fault, c.fault);
    EXPECT_EQ(n.as_int(), c.as_int);
    EXPECT_EQ(n.as_u64(), c.as_u64);
  }
}

// No fault can be reported through the plain return value, so a sign or a leading blank simply
// reads as 0.
TEST(MyAtoull, LeadingDigitsOnlySaturated) {
  EXPECT_EQ(my_atoull("123x"), 123u);
  EXPECT_EQ(my_atoull("-5"), 0u);
  EXPECT_EQ(my_atoull(" 5"), 0u);
  EXPECT_EQ(my_atoull("99999999999999999999999"), UINT64_MAX);
}

}  // namespace
