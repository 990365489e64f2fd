// The one integer reader of protocol and option text.
#include "frontend/numbers.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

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

}  // namespace
