/*
 * Unpacks the older log item time from one 32-bit value. The fields are peeled off by repeated
 * division and remainder, placed in a std::tm, and std::mktime converts them from local time.
 */
#include "zor/base/log/legacylogtime.h"

#include <ctime>

namespace zor::base {

AnsiTime decodeLegacyLogTime(std::uint32_t packed) {
  // Example: packed 7200 gives flag 0 and rest 3600. That is 0 seconds, 0 minutes, hour 1, day 1,
  // January 1970: 01:00 local time on 1 January 1970.
  std::uint32_t rest = packed >> 1;
  std::tm local{};
  local.tm_isdst = static_cast<int>(packed & 1u);
  local.tm_sec = static_cast<int>(rest % 60);
  rest /= 60;
  local.tm_min = static_cast<int>(rest % 60);
  rest /= 60;
  local.tm_hour = static_cast<int>(rest % 24);
  rest /= 24;
  // The day field runs from 1 to 31 whatever the month. std::mktime normalizes an overflow, so day
  // 31 of a 30-day month becomes the 1st of the next month.
  local.tm_mday = static_cast<int>(rest % 31) + 1;
  rest /= 31;
  local.tm_mon = static_cast<int>(rest % 12);
  rest /= 12;
  // tm_year counts from 1900, so 70 is 1970.
  local.tm_year = 70 + static_cast<int>(rest);
  AnsiTime time(static_cast<std::int64_t>(std::mktime(&local)));
  if (!time.isValid()) time.invalidate();
  return time;
}

}  // namespace zor::base
