/*
 * Converts between host times and packed DOS stamps in the host's local time zone; only the
 * direction into DOS clamps its result to the range a stamp can hold.
 */
#include "platform/dos/stamp.h"

namespace platform {
namespace {

constexpr uint32_t kEarliestStamp = (1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00
constexpr uint32_t kLatestStamp = ((127u << 9 | 12u << 5 | 31u) << 16) | (23u << 11 | 59u << 5 | 29u);

}  // namespace

uint32_t DosStampFromTime(std::time_t time) {
  std::tm local{};
  if (::localtime_r(&time, &local) == nullptr) return kEarliestStamp;
  int year = local.tm_year + 1900;
  if (year < 1980) return kEarliestStamp;
  if (year > 2107) return kLatestStamp;
  uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  // Halving drops the odd second: 13:45:31 is stored as 13, 45 and 15, and reads back as 13:45:30.
  uint32_t clock = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return date << 16 | clock;
}

std::time_t TimeFromDosStamp(uint32_t stamp) {
  std::tm local{};
  uint32_t date = stamp >> 16;
  uint32_t clock = stamp & 0xFFFF;
  local.tm_year = static_cast<int>(date >> 9) + 80;
  local.tm_mon = static_cast<int>((date >> 5) & 0x0F) - 1;
  local.tm_mday = static_cast<int>(date & 0x1F);
  local.tm_hour = static_cast<int>(clock >> 11);
  local.tm_min = static_cast<int>((clock >> 5) & 0x3F);
  local.tm_sec = static_cast<int>(clock & 0x1F) * 2;
  // -1 makes mktime work out daylight saving for that date; 0 would shift summer stamps by an
  // hour.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

}  // namespace platform
