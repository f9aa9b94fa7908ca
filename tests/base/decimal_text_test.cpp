// The decimal form of a number, appended to a text or written into a
// fixed buffer.
#include <gtest/gtest.h>

#include <string>

#include "base/decimal_text.h"

namespace {

// Checks that AppendNumber and DecimalDigits make the same shortest decimal text: one joins it to
// what the string already holds, the other fills the caller's buffer and returns a count, so just
// that many characters are read back.
TEST(DecimalText, AppendsTheDigitsWithoutLeadingZeros) {
  const struct {
    uint32_t value;
    const char* text;
  } cases[] = {
      {0, "0"}, {7, "7"}, {10, "10"}, {205, "205"}, {1000000, "1000000"}, {4294967295u, "4294967295"},
  };
  for (const auto& c : cases) {
    std::string out = "x=";
    base::AppendNumber(out, c.value);
    EXPECT_EQ(out, std::string("x=") + c.text) << c.text;
    char digits[base::kMaxDecimalDigits];
    const size_t count = base::DecimalDigits(c.value, digits);
    EXPECT_EQ(std::string(digits, count), c.text);
  }
}

TEST(DecimalText, DigitsAreMadeAtCompileTimeToo) {
  constexpr auto digitsOf = [](uint32_t value) {
    char digits[base::kMaxDecimalDigits] = {};
    const size_t count = base::DecimalDigits(value, digits);
    // Count, first digit and last digit are packed into one number: 93 has two digits, 9 and 3,
    // which gives 200 + 90 + 3 = 293.
    return count * 100 + static_cast<size_t>(digits[0] - '0') * 10 + static_cast<size_t>(digits[count - 1] - '0');
  };
  static_assert(digitsOf(0) == 100);
  static_assert(digitsOf(4294967295u) == 1045);
  EXPECT_EQ(digitsOf(93), 293u);
}

}  // namespace
