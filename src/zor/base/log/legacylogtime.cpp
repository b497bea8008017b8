#include "zor/base/log/legacylogtime.h"

#include <ctime>
#include <limits>

#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {

AnsiTime decodeLegacyLogTime(std::uint32_t packed) {
  std::uint32_t rest = packed >> 1;
  std::tm local{};
  local.tm_isdst = static_cast<int>(packed & 1u);
  local.tm_sec = static_cast<int>(rest % 60);
  rest /= 60;
  local.tm_min = static_cast<int>(rest % 60);
  rest /= 60;
  local.tm_hour = static_cast<int>(rest % 24);
  rest /= 24;
  local.tm_mday = static_cast<int>(rest % 31) + 1;
  rest /= 31;
  local.tm_mon = static_cast<int>(rest % 12);
  rest /= 12;
  local.tm_year = 70 + static_cast<int>(rest);
  const std::time_t time = std::mktime(&local);
  if (time < 0 || time > std::numeric_limits<std::int32_t>::max())
    raise(MSG_LegacyLogTimeOutOfRange, FNC_decodeLegacyTime, CLS_StorableLogItem, "base/storablelogitem", 402,
          makeArguments(untranslatedMark() + StringConverter::toWString(packed)));
  return AnsiTime(static_cast<std::int64_t>(time));
}

}  // namespace zor::base
