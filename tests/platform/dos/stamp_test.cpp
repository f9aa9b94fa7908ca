// Packed DOS date and time stamps: the layout, the even seconds DOS keeps,
// and times before 1980.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/dos/stamp.h"

namespace {

TEST(DosStamp, PackedStampsFollowTheDosLayout) {
  std::tm when{};
  when.tm_year = 94;
  when.tm_mon = 4;
  when.tm_mday = 31;
  when.tm_hour = 12;
  when.tm_min = 34;
  when.tm_sec = 57;
  when.tm_isdst = -1;
  std::time_t time = std::mktime(&when);
  uint32_t expected = ((14u << 9 | 5u << 5 | 31u) << 16) | (12u << 11 | 34u << 5 | 28u);
  EXPECT_EQ(platform::DosStampFromTime(time), expected);
  EXPECT_EQ(platform::TimeFromDosStamp(expected), time - 1);  // DOS keeps even seconds
  EXPECT_EQ(platform::DosStampFromTime(0), (1u << 5 | 1u) << 16);  // before 1980
}

}  // namespace
