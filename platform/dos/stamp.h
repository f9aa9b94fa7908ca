// Packed DOS date and time stamps: the date in the high word (years since
// 1980 in bits 9-15, month 5-8, day 0-4), the time in the low word (hours
// 11-15, minutes 5-10, seconds / 2 in 0-4), in local time as DOS keeps it.
#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

// Host times before 1980 give 1 January 1980, 00:00:00; after 2107 the
// last second DOS can hold.
uint32_t DosStampFromTime(std::time_t time);
std::time_t TimeFromDosStamp(uint32_t stamp);

}  // namespace platform
