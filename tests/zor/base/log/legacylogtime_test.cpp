#include "zor/base/log/legacylogtime.h"

#include <gtest/gtest.h>

#include "support/timezone.h"

namespace zor::base {
namespace {

using zor::test::TimeZone;

std::uint32_t pack(int years, int month, int day, int hour, int minute, int second, bool dst) {
  std::uint32_t value = static_cast<std::uint32_t>(years);
  value = value * 12 + static_cast<std::uint32_t>(month);
  value = value * 31 + static_cast<std::uint32_t>(day - 1);
  value = value * 24 + static_cast<std::uint32_t>(hour);
  value = value * 60 + static_cast<std::uint32_t>(minute);
  value = value * 60 + static_cast<std::uint32_t>(second);
  return value << 1 | (dst ? 1u : 0u);
}

// The value 0 is local midnight of 1 January 1970: a time at or after the epoch at and west of
// Greenwich; east of it the time lies before the epoch, which an AnsiTime cannot hold.
TEST(LegacyLogTime, TheValueZeroIsLocalMidnightOfTheFirstDay) {
  const struct {
    const char* zone;
    std::int64_t value;  // -1: invalid
  } cases[] = {
      {"UTC", 0},
      {"UTC+5", 5 * 3600},
      {"UTC-1", -1},
      {"UTC-14", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    TimeZone zone(c.zone);
    const AnsiTime time = decodeLegacyLogTime(0);
    EXPECT_EQ(time.toInt64(), c.value);
    if (c.value < 0) {
      EXPECT_FALSE(time.isValid());
      EXPECT_EQ(time.toString(), u"Invalid time");
    } else {
      EXPECT_EQ(time.toIsoString(), u"\uE0001970-01-01T00:00:00");
    }
    // The next day is after the epoch everywhere.
    const AnsiTime nextDay = decodeLegacyLogTime(pack(0, 0, 2, 0, 0, 0, false));
    ASSERT_TRUE(nextDay.isValid());
    EXPECT_EQ(nextDay.toIsoString(), u"\uE0001970-01-02T00:00:00");
  }
}

}  // namespace
}  // namespace zor::base
