/*
 * Tests the time value built from seconds since 1970 UTC: its fields and texts, translated format
 * patterns, normalising setters, the invalid state, the signed 32-bit limit and comparison. It
 * also tests the two-part id counters under overflow and across threads, and the language-code
 * table. The format and id tests change process-wide state, the translation table and the id
 * counters, and reset it before they end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>
#include <algorithm>

#include "zor/ansitime.h"
#include "zor/exception.h"
#include "zor/iid.h"
#include "zor/records.h"
#include "zor/translate.h"

namespace zor {
namespace {

// 2010-05-27 14:03:09 UTC
constexpr std::int64_t kMay27 = 1274968989;

TEST(AnsiTime, FieldsAndTextsUnderUtc) {
  AnsiTime time(kMay27);
  EXPECT_EQ(time.getYear(), 2010);
  EXPECT_EQ(time.getMonth(), 5);
  EXPECT_EQ(time.getDay(), 27);
  EXPECT_EQ(time.getHour(), 14);
  EXPECT_EQ(time.getMinute(), 3);
  EXPECT_EQ(time.getSecond(), 9);
  EXPECT_EQ(time.toDateString(), u"\uE00005/27/10");
  EXPECT_EQ(time.toTimeString(), u"\uE00014:03:09");
  EXPECT_EQ(time.toIsoString(), u"\uE0002010-05-27T14:03:09");
  EXPECT_EQ(time.toString(), u"\uE00005/27/10 14:03:09");
  EXPECT_EQ(AnsiTime(0).getYear(), 1970);
  EXPECT_EQ(AnsiTime(0).toIsoString(), u"\uE0001970-01-01T00:00:00");
}

TEST(AnsiTime, FormatTranslatesThePattern) {
  resetLanguage();
  // The translated key keeps its |^|date suffix; the second pattern has no translation, so it is
  // used as given, and in both cases the suffix never reaches the output.
  addTranslation(u"%d.%m.%Y|^|date", u"%Y/%m/%d");
  EXPECT_EQ(AnsiTime(kMay27).format(u"%d.%m.%Y|^|date"), u"\uE0002010/05/27");
  EXPECT_EQ(AnsiTime(kMay27).format(u"%d.%m|^|other"), u"\uE00027.05");
  resetLanguage();
}

TEST(AnsiTime, SettersNormalise) {
  AnsiTime time(kMay27);
  // Month 13 rolls into January of the next year: 2010-05-27 becomes 2011-01-27 with the time
  // unchanged.
  time.setMonth(13);
  EXPECT_EQ(time.toIsoString(), u"\uE0002011-01-27T14:03:09");
  AnsiTime april(kMay27);
  // April has 30 days, so day 31 spills over to 1 May.
  april.setMonth(4);
  april.setDay(31);
  EXPECT_EQ(april.getMonth(), 5);
  EXPECT_EQ(april.getDay(), 1);
  AnsiTime set(kMay27);
  set.setDateTime(1, 2, 3, 2001, 2, 3);
  EXPECT_EQ(set.toIsoString(), u"\uE0002001-02-03T01:02:03");
  // -90 minutes from 01:02:03 on 3 February crosses midnight back to 23:32:03 on 2 February.
  set.addMinutes(-90);
  EXPECT_EQ(set.toIsoString(), u"\uE0002001-02-02T23:32:03");
}

TEST(AnsiTime, InvalidTime) {
  AnsiTime time(kMay27);
  time.invalidate();
  EXPECT_FALSE(time.isValid());
  EXPECT_EQ(time.toString(), u"Invalid time");
  EXPECT_EQ(time.toDateString(), u"Invalid time");
  EXPECT_EQ(time.format(u"%Y"), u"Invalid time");
  try {
    (void)time.getYear();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.getReason(), &MSG_DateNotValid);
    EXPECT_EQ(e.getFunction(), &FNC_split);
    EXPECT_EQ(e.getClass(), &CLS_AnsiTime);
  }
  EXPECT_THROW(time.setYear(2000), Exception);
  EXPECT_EQ(time.toInt64(), -1);
}

TEST(AnsiTime, OutsideThe32BitRangeIsInvalidNotWrapped) {
  // 2^32 and 2^31 exceed the signed 32-bit range and must not wrap to a valid value; 2147483647,
  // which is 2038-01-19 03:14:07 UTC, is the last valid second.
  EXPECT_FALSE(AnsiTime(std::int64_t(1) << 32).isValid());
  EXPECT_FALSE(AnsiTime(2147483648LL).isValid());
  EXPECT_TRUE(AnsiTime(2147483647LL).isValid());
  AnsiTime time(2147483647LL);
  time.addMinutes(1);
  EXPECT_FALSE(time.isValid());
  AnsiTime set(kMay27);
  set.setYear(2040);
  EXPECT_FALSE(set.isValid());
}

TEST(AnsiTime, CompareAndSecondsUntil) {
  // compare gives this minus other, 10 - 25 = -15; secondsUntil gives other minus this.
  EXPECT_EQ(AnsiTime(10).compare(AnsiTime(25)), -15);
  EXPECT_EQ(AnsiTime(10).secondsUntil(AnsiTime(25)), 15);
  EXPECT_EQ(AnsiTime(25).compare(AnsiTime(25)), 0);
}

TEST(AnsiTime, CopyKeepsTimeOnly) {
  // Both source and target are read before copying, so the copy and the assignment must report the
  // source's year even though the target had already been read as 1970.
  AnsiTime a(kMay27);
  (void)a.getYear();
  AnsiTime b(a);
  AnsiTime c(0);
  (void)c.getYear();
  c = a;
  EXPECT_EQ(b.getYear(), 2010);
  EXPECT_EQ(c.getYear(), 2010);
}

TEST(Iid, SequenceTextAndOverflow) {
  // Each new id is the counters plus one: from (0, 1) come (0, 2), (0, 3) and (0, 4).
  Iid::setCounters(0, 1);
  Iid a, b, c;
  EXPECT_EQ(a, Iid(0, 2));
  EXPECT_EQ(b, Iid(0, 3));
  EXPECT_EQ(c, Iid(0, 4));
  EXPECT_EQ(b.toString(), u"Iid(0.3)");
  // The low part reaches 4294967295 first, then the next id carries into the high part as (1, 0).
  Iid::setCounters(0, 4294967294u);
  EXPECT_EQ(Iid(), Iid(0, 4294967295u));
  EXPECT_EQ(Iid(), Iid(1, 0));
  Iid::setCounters(4294967295u, 4294967295u);
  try {
    Iid();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.getReason(), &MSG_UnableToGenerateIid);
    EXPECT_EQ(e.getClass(), &CLS_Iid);
  }
  Iid::setCounters(7, 0);  // leave room for other tests
}

TEST(Iid, ThreadsNeverShareAnId) {
  // The 20000 ids from four threads are packed, high part first, into 64-bit keys and sorted;
  // equal neighbours would mean two threads got the same id.
  constexpr int kThreads = 4, kEach = 5000;
  std::vector<std::vector<Iid>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&made, t] {
      for (int i = 0; i < kEach; ++i) made[t].push_back(Iid());
    });
  for (auto& thread : threads) thread.join();
  std::vector<std::uint64_t> all;
  for (const auto& ids : made)
    for (const Iid& id : ids) all.push_back((std::uint64_t(id.getHigh()) << 32) | id.getLow());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
}

TEST(LanguageCode, Table) {
  // Numbers 0 to 7 map to codes; 8 and -1 both give Unknown.
  const std::pair<int, const char16_t*> rows[] = {{0, u"cs"}, {1, u"nl"}, {2, u"fr"},    {3, u"de"},
                                                  {4, u"it"}, {5, u"ko"}, {6, u"zh_CN"}, {7, u"zh_TW"},
                                                  {8, u"Unknown"}, {-1, u"Unknown"}};
  for (auto [number, code] : rows) EXPECT_EQ(languageCode(number), code) << number;
}

}  // namespace
}  // namespace zor
