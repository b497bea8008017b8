#include "zor/base/log/legacylogtime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "support/raised.h"
#include "zor/base/records.h"

namespace zor::base {
namespace {

using zor::test::raised;

std::uint32_t pack(int years, int month, int day, int hour, int minute, int second, bool dst) {
  std::uint32_t value = static_cast<std::uint32_t>(years);
  value = value * 12 + static_cast<std::uint32_t>(month);
  value = value * 31 + static_cast<std::uint32_t>(day - 1);
  value = value * 24 + static_cast<std::uint32_t>(hour);
  value = value * 60 + static_cast<std::uint32_t>(minute);
  value = value * 60 + static_cast<std::uint32_t>(second);
  return value << 1 | (dst ? 1u : 0u);
}

// Runs in another local time zone for its lifetime.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    setenv("TZ", previous_.c_str(), 1);
    tzset();
  }

 private:
  std::string previous_ = "UTC";
};

TEST(LegacyLogTime, DecodesTheLocalCalendarTime) {
  const AnsiTime epoch = decodeLegacyLogTime(0);
  EXPECT_EQ(epoch.toInt64(), 0);

  const AnsiTime time = decodeLegacyLogTime(pack(40, 5, 15, 13, 45, 30, false));
  EXPECT_EQ(time.getYear(), 2010);
  EXPECT_EQ(time.getMonth(), 6);
  EXPECT_EQ(time.getDay(), 15);
  EXPECT_EQ(time.getHour(), 13);
  EXPECT_EQ(time.getMinute(), 45);
  EXPECT_EQ(time.getSecond(), 30);

  // The largest packed value lies in 2036: still a valid time.
  const AnsiTime last = decodeLegacyLogTime(0xFFFFFFFFu);
  EXPECT_TRUE(last.isValid());
  EXPECT_EQ(last.getYear(), 2036);
}

TEST(LegacyLogTime, ATimeBeforeTheEpochIsRefused) {
  // Midnight of 1 January 1970 east of Greenwich lies before the epoch.
  TimeZone east("UTC-14");
  std::optional<Exception> refused = raised([] { decodeLegacyLogTime(0); });
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->getReason(), &MSG_LegacyLogTimeOutOfRange);
  EXPECT_EQ(refused->getReasonText(), u"\uE000Wrong format: the stored time 0 is out of range.");
  EXPECT_TRUE(decodeLegacyLogTime(pack(0, 0, 2, 0, 0, 0, false)).isValid());
}

}  // namespace
}  // namespace zor::base
