// The message for a size written with a unit: which words are units, and
// the byte counts it offers for them.
#include "tools/mkinst/size_units.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_names.h"

namespace {

// number and unit go to SizeUnitMessage as they stand; message is only what follows the fixed
// opening, which the test puts in front.
struct UnitCase {
  const char* what;
  int64_t number;
  const char* unit;
  const char* message;
};

// gtest prints a failing parameter through this, so the report shows the case's words.
std::ostream& operator<<(std::ostream& out, const UnitCase& c) { return out << c.what; }

class SizeUnitMessageTest : public testing::TestWithParam<UnitCase> {};

TEST_P(SizeUnitMessageTest, GivesTheBytesToWrite) {
  const UnitCase& c = GetParam();
  EXPECT_TRUE(mkinst::IsSizeUnit(c.unit));
  EXPECT_EQ(mkinst::SizeUnitMessage(c.number, c.unit), std::string("sizes are in bytes, without a unit: ") + c.message);
}

// The count in steps of 1024 comes first and the one in steps of 1000 in brackets: 260 KB gives
// 260 * 1024 = 266_240, then 260_000. A unit of bytes needs no scaling, so the number is only
// repeated. For 5'000'000 KB the product would be 5_120_000_000, and the message offers no count
// at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeUnitMessageTest,
    testing::Values(UnitCase{"kilobytes", 260, "KB", "260 KB is 266_240 bytes (or 260_000)"},
                    UnitCase{"a bare K", 64, "k", "64 k is 65_536 bytes (or 64_000)"},
                    UnitCase{"kibibytes", 1, "KiB", "1 KiB is 1_024 bytes (or 1_000)"},
                    UnitCase{"megabytes", 3, "MB", "3 MB is 3_145_728 bytes (or 3_000_000)"},
                    UnitCase{"gigabytes", 1, "GB", "1 GB is 1_073_741_824 bytes (or 1_000_000_000)"},
                    UnitCase{"the word bytes", 1500, "bytes", "write 1_500 alone"},
                    UnitCase{"one byte", 1, "byte", "write 1 alone"},
                    UnitCase{"a number too large to scale", 5'000'000, "KB", "write the number of bytes alone"}),
    [](const testing::TestParamInfo<UnitCase>& param) { return testing_support::CaseName(param.index, param.param.what); });

// The whole word must match: KBB begins with a unit and is still none.
TEST(SizeUnitTest, OtherWordsAreNoUnits) {
  for (const char* word : {"ENTER", "blue", "kbytes", "KBB", "", "T", "TB"}) EXPECT_FALSE(mkinst::IsSizeUnit(word)) << word;
}

}  // namespace
