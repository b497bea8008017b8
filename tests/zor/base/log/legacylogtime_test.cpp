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

// Each field of the packed value lands in its own calendar field (distinct values, so that two
// swapped fields show); the largest values lie in 2036 and are still valid times.
TEST(LegacyLogTime, DecodesEachFieldOfTheLocalCalendarTime) {
  const struct {
    std::uint32_t packed;
    int year, month, day, hour, minute, second;
  } cases[] = {
      {pack(40, 5, 15, 13, 45, 30, false), 2010, 6, 15, 13, 45, 30},
      {pack(1, 10, 3, 7, 21, 59, false), 1971, 11, 3, 7, 21, 59},
      {pack(53, 11, 31, 23, 59, 58, false), 2023, 12, 31, 23, 59, 58},
      {pack(0, 0, 1, 0, 0, 1, false), 1970, 1, 1, 0, 0, 1},
      {0xFFFFFFFEu, 2036, 10, 25, 3, 14, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.packed);
    const AnsiTime time = decodeLegacyLogTime(c.packed);
    ASSERT_TRUE(time.isValid());
    EXPECT_EQ(time.getYear(), c.year);
    EXPECT_EQ(time.getMonth(), c.month);
    EXPECT_EQ(time.getDay(), c.day);
    EXPECT_EQ(time.getHour(), c.hour);
    EXPECT_EQ(time.getMinute(), c.minute);
    EXPECT_EQ(time.getSecond(), c.second);
  }
  // The largest value, with the daylight-saving bit, lies in 2036 too.
  const AnsiTime last = decodeLegacyLogTime(0xFFFFFFFFu);
  ASSERT_TRUE(last.isValid());
  EXPECT_EQ(last.getYear(), 2036);
}

}  // namespace
}  // namespace zor::base
