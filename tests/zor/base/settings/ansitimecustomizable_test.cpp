/*
 * Tests AnsiTimeCustomizable, a record that holds a time as one UInt entry "Time" of seconds. A
 * valid time is stored as its seconds and marks the record modified. An invalid time stores 0 with
 * the entry's used flag cleared. The record then reads as having no time and shows "-", while
 * getTime answers with the current time. The tests also cover defaults, the stored form and
 * reading it back, a stored value out of range, deep copies and the one parameter offered. They
 * use the settings fixtures layoutOf, summaryOf, storedForm, readBack, parametersOf and describe.
 */
#include "zor/base/settings/ansitimecustomizable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settingsfixtures.h"
#include "zor/base/parameter/integernumberparameter.h"
#include "zor/base/parameter/parameteroptions.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/parameter/summaryformat.h"

namespace zor::base {
namespace {

using namespace test;  // the settings fixtures

// 2008-05-17 12:00:00 UTC (the tests run with TZ=UTC).
AnsiTime noonOfMay17() { return AnsiTime(1211025600); }

TEST(AnsiTimeCustomizable, HoldsAValidTime) {
  // Built from a time, the record is filled at once and counts as modified; the summary formatting
  // depends on the tests running in UTC.
  SmartPointer<AnsiTimeCustomizable> record(new AnsiTimeCustomizable(noonOfMay17()));
  EXPECT_TRUE(record->isModified());
  EXPECT_EQ(layoutOf(*record), std::vector<std::string>{"Time:UInt"});
  EXPECT_EQ(record->getUInt(u"Time"), 1211025600u);
  EXPECT_TRUE(record->isTimeValid());
  EXPECT_EQ(record->getTime().toInt64(), 1211025600);
  EXPECT_EQ(summaryOf(record), u"2008-05-17T12:00:00");
  EXPECT_EQ(record->getClassId(), 0x2005C);
  EXPECT_EQ(record->getClassName(), u"AnsiTimeCustomizable");
  EXPECT_TRUE(record->isKindOf(classid::Structured));
}

TEST(AnsiTimeCustomizable, AnInvalidTimeStoresZeroAndClearsTheUsedFlag) {
  AnsiTime invalid;
  invalid.invalidate();
  SmartPointer<AnsiTimeCustomizable> record(new AnsiTimeCustomizable(invalid));
  // The invalid time leaves 0 in the entry and clears its used flag, which is what makes
  // isTimeValid false and the summary "-".
  EXPECT_EQ(record->getUInt(u"Time"), 0u);
  EXPECT_FALSE(record->isUsed(u"Time"));
  EXPECT_FALSE(record->isTimeValid());
  EXPECT_EQ(summaryOf(record), u"-");

  // The current time instead, whatever it is.
  const AnsiTime before;
  // getTime falls back to the current time here, so it must not be earlier than a time taken just
  // before.
  const AnsiTime answer = record->getTime();
  EXPECT_TRUE(answer.isValid());
  EXPECT_GE(answer.compare(before), 0);
}

TEST(AnsiTimeCustomizable, DefaultsToTheCurrentTime) {
  const AnsiTime before;
  // The default constructor adds nothing and stays unmodified; only setDefaults adds "Time", set
  // to the current time.
  SmartPointer<AnsiTimeCustomizable> record(new AnsiTimeCustomizable());
  EXPECT_FALSE(record->isModified());
  EXPECT_EQ(record->size(), 0u);
  record->setDefaults();
  EXPECT_TRUE(record->isModified());
  EXPECT_TRUE(record->isTimeValid());
  EXPECT_GE(record->getTime().compare(before), 0);
}

TEST(AnsiTimeCustomizable, GoesThroughItsStoredFormAndBack) {
  AnsiTime invalid;
  invalid.invalidate();
  // A valid and an invalid time both survive the stored form: validity and summary match, and the
  // record read back is not marked modified.
  for (const AnsiTime& time : {noonOfMay17(), invalid}) {
    SmartPointer<AnsiTimeCustomizable> record(new AnsiTimeCustomizable(time));
    const SmartPointer<Array> form = storedForm(*record);
    EXPECT_EQ(layoutOf(*form), std::vector<std::string>{"Time:UInt"});
    SmartPointer<AnsiTimeCustomizable> read = readBack<AnsiTimeCustomizable>(*form);
    EXPECT_FALSE(read->isModified());
    EXPECT_EQ(read->isTimeValid(), time.isValid());
    EXPECT_EQ(summaryOf(read), summaryOf(record));
  }
}

// Stored data may hold seconds that no time holds: the record treats them as no time.
TEST(AnsiTimeCustomizable, AStoredValueBeyondTheTimeRangeIsNoTime) {
  SmartPointer<AnsiTimeCustomizable> record(new AnsiTimeCustomizable());
  // 0x80000000 is one past the largest signed 32-bit value.
  record->addUInt(u"Time", 0x80000000u, noNotification);
  EXPECT_FALSE(record->isTimeValid());
  EXPECT_EQ(summaryOf(record), u"-");
  // As with an invalid time, getTime still answers with a valid time.
  EXPECT_TRUE(record->getTime().isValid());
}

TEST(AnsiTimeCustomizable, DeepCopiesItself) {
  SmartPointer<AnsiTimeCustomizable> record(new AnsiTimeCustomizable(noonOfMay17()));
  SmartPointer<Customizable> copy = record->createDeepCopy();
  ASSERT_TRUE(copy.isValid());
  EXPECT_EQ(copy->getClassId(), classid::AnsiTimeCustomizable);
  EXPECT_NE(copy.getBody(), static_cast<Customizable*>(record.getBody()));
  // Changing the original after copying leaves the copy's seconds alone, so the copy does not
  // share the entry.
  record->setUInt(0, 5u, undefinedIid);
  EXPECT_EQ(copy->getUInt(u"Time"), 1211025600u);
  // The base Customizable offers no deep copy and hands back an invalid pointer.
  EXPECT_FALSE(SmartPointer<Customizable>(new Customizable())->createDeepCopy().isValid());
}

TEST(AnsiTimeCustomizable, OffersOneHiddenReadOnlyParameter) {
  SmartPointer<AnsiTimeCustomizable> record(new AnsiTimeCustomizable(noonOfMay17()));
  const SmartPointer<ParameterSet> set = parametersOf(*record, ParameterOptions(true, true));
  // Exactly one UInt parameter for "Time", and its flags field is empty.
  EXPECT_EQ(describe(*set), std::vector<std::string>{"UIntParameter Time|Time||"});
  auto* time = static_cast<UIntParameter*>(set->getParameter(0).getBody());
  EXPECT_EQ(time->getMinimum(), 0u);
  // The parameter spans the full UInt range, with 0 as its default.
  EXPECT_EQ(time->getMaximum(), 0xFFFFFFFFu);
  EXPECT_EQ(time->getDefaultValue()->toUInt(false), 0u);
}

}  // namespace
}  // namespace zor::base
