/*
 * Exercises SummaryFormat, which builds a one-line text from a format pattern, an ordered list of
 * arguments and a ParameterSet. The arguments are parameters, list separators, unit arguments and
 * time stamps, and each parameter argument carries a group id. setGroup settings for that id
 * decide where units appear. A pattern of "%n" markers places the nth argument's text, while an
 * empty pattern joins all texts in order. Formatting reads the set's own values unless another
 * Array is passed, and on any failure it raises and leaves the output text as it was.
 */
#include "zor/base/parameter/summaryformat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/logcapture.h"
#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/parameter/containerparameter.h"
#include "zor/base/parameter/doubleparameter.h"
#include "zor/base/parameter/integernumberparameter.h"
#include "zor/base/parameter/parameterfakes.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/records.h"
#include "zor/base/unit/unit.h"
#include "zor/base/value/basicvalues.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

using namespace test;
using zor::test::argumentsOf;
using zor::test::LogCapture;
using zor::test::raised;

// The two units differ only in the first argument to getUnitDefinition; UnitsByGroup relies on
// them being different units of one quantity whose values convert.
SmartPointer<Unit> millimeter() { return getUnitDefinition(13, 1, 1, Unit::none); }
SmartPointer<Unit> inch() { return getUnitDefinition(21, 1, 1, Unit::none); }

// Uses the identifier as both name and label, takes the full double range with default 0, and
// attaches the given unit so its symbol follows the shown value.
SmartPointer<Parameter> length(const WString& identifier, SmartPointer<Unit> unit) {
  return SmartPointer<Parameter>(new DoubleParameter(identifier, identifier, true, true, u"", u"", u"", unit, 0,
                                                     DoubleParameter::lowest, DoubleParameter::highest));
}

SmartPointer<SummaryFormat> format(const WString& text) { return SmartPointer<SummaryFormat>(new SummaryFormat(text)); }

// A set of the text parameters "a" to "g" whose values are 1 to 7.
SmartPointer<ParameterSet> lettersSet() {
  SmartPointer<ParameterSet> set(new ParameterSet());
  for (std::int32_t i = 0; i < 7; ++i) {
    const WString identifier(1, static_cast<char16_t>(u'a' + i));
    set->add(intParameter(identifier, 0), noNotification);
    set->getValues()->addInt(identifier, i + 1, noNotification);
  }
  return set;
}

// Formats into a fresh string on each call; a null values pointer makes the format read the set's
// own values, as TheValuesGivenOrTheSetsOwn checks.
WString summary(const SummaryFormat& format, const ParameterSet& set, Array* values = nullptr) {
  WString out;
  format.format(out, set, values);
  return out;
}

TEST(SummaryFormatTest, ArgumentKinds) {
  const SummaryFormatListSeparator separator(u";");
  const SummaryFormatParameter parameter(u"a", 3);
  const SummaryFormatUnit unit(1, 2);
  const SummaryFormatTimeStamp stamp(u"%Y", 0);
  // The four kinds have distinct class ids; the loop below shows all of them are kinds of 0x20054
  // as well as of their own id, while a sibling's id is refused.
  EXPECT_EQ(separator.getClassId(), 0x20055u);
  EXPECT_EQ(parameter.getClassId(), 0x20056u);
  EXPECT_EQ(unit.getClassId(), 0x20057u);
  EXPECT_EQ(stamp.getClassId(), 0x20058u);
  EXPECT_EQ(parameter.getClassName(), u"SummaryFormatParameter");
  for (const SummaryFormatArgument* argument : std::vector<const SummaryFormatArgument*>{&separator, &parameter,
                                                                                          &unit, &stamp}) {
    EXPECT_TRUE(argument->isKindOf(0x20054));
    EXPECT_TRUE(argument->isKindOf(argument->getClassId()));
  }
  EXPECT_FALSE(separator.isKindOf(0x20056));
  // Only a parameter argument keeps the group id it was given; the separator reports -1.
  EXPECT_EQ(separator.getGroupId(), -1);
  EXPECT_EQ(parameter.getGroupId(), 3);
  EXPECT_TRUE(parameter.refersToParameter());
  EXPECT_FALSE(separator.refersToParameter() || unit.refersToParameter() || stamp.refersToParameter());
}

// Patterns and list separators over the texts of "a" (1), "b" (2) and "c" (3).
TEST(SummaryFormatTest, PatternsAndSeparators) {
  const SmartPointer<ParameterSet> set = lettersSet();
  struct Case {
    const char16_t* text;
    std::vector<const char16_t*> arguments;  // "," + text: a separator, else a parameter
    const char16_t* expected;
  };
  // Markers that name no argument, such as %3 with one argument, become empty, a repeated marker
  // repeats its text, and %0 or a lone % stay literal. An empty pattern joins texts and separators
  // in insertion order, so a, "; ", b, ",", c gives edit:1; edit:2,edit:3.
  const std::vector<Case> cases = {
      {u"", {u"a", u",,", u"b"}, u"edit:1,edit:2"},
      {u"", {u"a", u",", u"b"}, u"edit:1,edit:2"},  // an empty separator is ","
      {u"", {u"a", u",; ", u"b", u",", u"c"}, u"edit:1; edit:2,edit:3"},
      {u"%2 (%1)", {u"a", u"b"}, u"edit:2 (edit:1)"},
      {u"%1-%1", {u"c"}, u"edit:3-edit:3"},
      {u"100% %0 %", {u"a"}, u"100% %0 %"},
      {u"%1 0 %3", {u"a"}, u"edit:1 0 "},
      {u"[%1%2]", {}, u"[]"},
      {u"", {}, u""},
  };
  for (const Case& c : cases) {
    SmartPointer<SummaryFormat> f = format(c.text);
    for (const char16_t* argument : c.arguments) {
      // A leading comma marks a separator; the rest of the string, which may be empty, is its
      // text.
      if (argument[0] == u',') {
        f->addListSeparator(argument + 1);
      } else {
        f->addParameter(argument, 0);
      }
    }
    // The pattern is streamed on failure to name the case.
    EXPECT_EQ(summary(*f, *set), c.expected) << StringConverter::toString(c.text);
  }
}

// Only five texts are shown; the others are reported, and "%10" is the tenth text, not "%1" and "0".
TEST(SummaryFormatTest, TextsBeyondTheFifthAreReportedNotShown) {
  const SmartPointer<ParameterSet> set = lettersSet();
  SmartPointer<SummaryFormat> empty = format(u"");
  // Seven parameters plus three separators make ten arguments, so %10 names the tenth; %6, %7 and
  // %10 all lie beyond the fifth and show empty, leaving only the bars and edit:1.
  SmartPointer<SummaryFormat> placed = format(u"%6|%7|%10|%1");
  for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e", u"f", u"g"}) {
    empty->addParameter(name, 0);
    placed->addParameter(name, 0);
  }
  for (std::int32_t i = 0; i < 3; ++i) placed->addListSeparator(u"x");
  // The capture collects log items made while it lives; both format calls below write into it.
  LogCapture log;
  // Only the first five of the seven texts appear.
  EXPECT_EQ(summary(*empty, *set), u"edit:1edit:2edit:3edit:4edit:5");
  EXPECT_EQ(summary(*placed, *set), u"|||edit:1");
  // One report per format call, not one per hidden text.
  ASSERT_EQ(log.items().size(), 2u);
  for (const std::unique_ptr<LogItemBase>& item : log.items()) {
    const auto& logged = static_cast<const LogItem&>(*item);
    EXPECT_EQ(logged.getReason(), &MSG_SummaryArgumentsNotShown);
    EXPECT_EQ(logged.getType(), logtype::DeveloperOnly);
  }
  // Each reported argument equals that format's argument count: 7 for the first, 10 for the
  // second.
  EXPECT_EQ(argumentsOf(*log.items()[0]), std::vector<WString>{mark + u"7"});
  EXPECT_EQ(argumentsOf(*log.items()[1]), std::vector<WString>{mark + u"10"});

  // Five texts are no report.
  SmartPointer<SummaryFormat> five = format(u"");
  for (const char16_t* name : {u"a", u"b", u"c", u"d", u"e"}) five->addParameter(name, 0);
  EXPECT_EQ(summary(*five, *set), u"edit:1edit:2edit:3edit:4edit:5");
  // Still two: exactly five texts stay within the limit.
  EXPECT_EQ(log.items().size(), 2u);
}

TEST(SummaryFormatTest, TheValuesGivenOrTheSetsOwn) {
  const SmartPointer<ParameterSet> set = lettersSet();
  SmartPointer<SummaryFormat> f = format(u"%1/%2");
  f->addParameter(u"a", 0).addParameter(u"b", 0);
  // The values are added b first, so a match by position would swap them; the result shows lookup
  // by identifier.
  Array other;
  other.addInt(u"b", 20, noNotification);
  other.addInt(u"a", 10, noNotification);
  EXPECT_EQ(summary(*f, *set, &other), u"edit:10/edit:20");
  EXPECT_EQ(summary(*f, *set), u"edit:1/edit:2");
}

// The value-list name is shown translated; numbers as their parameters show them.
TEST(SummaryFormatTest, ParametersShowTheirMembers) {
  SmartPointer<Array> list(new Array());
  list->addInt(u"Low", 1, noNotification);
  list->addInt(u"High", 2, noNotification);
  SmartPointer<ParameterSet> set(new ParameterSet());
  set->add(SmartPointer<Parameter>(new TextParameter(u"level", std::make_unique<Int>(1), list)), noNotification);
  SmartPointer<IntParameter> count(new IntParameter(u"count", u"count", true, true, u"", u"", u"", SmartPointer<Unit>(),
                                                    0, 0, IntParameter::lowest, IntParameter::highest));
  // Pads to four characters with '0', so 7 shows as 0007.
  count->setPadding(true, u'0', 4, noNotification);
  set->add(count, noNotification);
  set->add(length(u"length", millimeter()), noNotification);
  Array& values = *set->getValues();
  // The value 2 selects the list member named High.
  values.addInt(u"level", 2, noNotification);
  values.addInt(u"count", 7, noNotification);
  values.addDouble(u"length", 12.5, noNotification);

  SmartPointer<SummaryFormat> f = format(u"%1 %2 %3");
  f->addParameter(u"level", 0).addParameter(u"count", 0).addParameter(u"length", 0);
  EXPECT_EQ(summary(*f, *set), u"High 0007 12.5 mm");
  addTranslation(u"High", u"Hoch");
  EXPECT_EQ(summary(*f, *set), u"Hoch 0007 12.5 mm");
  // Resetting the language keeps the High translation from reaching later tests.
  resetLanguage();
}

// Units: each value shows its own unless the group collects one unit for a unit argument.
TEST(SummaryFormatTest, UnitsByGroup) {
  SmartPointer<ParameterSet> set(new ParameterSet());
  set->add(length(u"x", millimeter()), noNotification);
  set->add(length(u"y", millimeter()), noNotification);
  set->add(length(u"z", inch()), noNotification);
  set->getValues()->addDouble(u"x", 1, noNotification);
  set->getValues()->addDouble(u"y", 2, noNotification);
  // The mixed cases expect this stored 25.4 to show as 1.0 under the inch unit.
  set->getValues()->addDouble(u"z", 25.4, noNotification);
  // Expected symbols are built the same way the summary shows them, through translate.
  const WString mm = translate(millimeter()->getSymbol(true));
  const WString in = translate(inch()->getSymbol(true));

  struct Case {
    const char16_t* name;
    const char16_t* second;  // the parameter beside "x"
    bool settings;
    std::int32_t groupMode;
    std::int32_t unitMode;  // of the unit argument
    WString expected;
  };
  // All three arguments share group 4, so one setGroup call governs both values and the unit
  // argument; the space before %3 stays even when the unit argument shows nothing.
  const std::vector<Case> cases = {
      // No settings: every value with its unit, and the unit argument empty.
      {u"defaults", u"y", false, 0, 0, u"1.0" + mm + u"/2.0" + mm + u" "},
      {u"defaults, mode 1", u"y", false, 0, 1, u"1.0" + mm + u"/2.0" + mm + u" " + translate(getUnitDefinition(0, 0, Unit::none, Unit::none)->getSymbol(true))},
      // Settings with mode 0 are the defaults.
      {u"group mode 0", u"y", true, 0, 0, u"1.0" + mm + u"/2.0" + mm + u" "},
      // One unit collected: the values bare, the unit once.
      {u"collected", u"y", true, 2, 0, u"1.0/2.0 " + mm},
      {u"collected, never", u"y", true, 2, 5, u"1.0/2.0 "},
      // Two units of one quantity: each value shows its own; only mode 1 keeps the first unit.
      {u"mixed", u"z", true, 2, 0, u"1.0" + mm + u"/1.0" + in + u" "},
      {u"mixed, group mode 1", u"z", true, 1, 0, u"1.0" + mm + u"/1.0" + in + u" " + mm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(StringConverter::toString(c.name));
    SmartPointer<SummaryFormat> f = format(u"%1/%2 %3");
    f->addParameter(u"x", 4).addParameter(c.second, 4);
    f->addArgument(std::make_unique<SummaryFormatUnit>(c.unitMode, 4));
    // Without settings the group behaves as mode 0, as the first and third cases show.
    if (c.settings) f->setGroup(4, SummaryFormatGroup{c.groupMode});
    EXPECT_EQ(summary(*f, *set), c.expected);
  }
}

TEST(SummaryFormatTest, TimeStampShowsTheTimeOfFormatting) {
  const SmartPointer<ParameterSet> set(new ParameterSet());
  SmartPointer<SummaryFormat> f = format(u"");
  // Only the shape of the result is checked, since %Y gives the year at the moment of formatting.
  f->addArgument(std::make_unique<SummaryFormatTimeStamp>(u"%Y", 0));
  const WString year = summary(*f, *set);
  ASSERT_EQ(year.size(), 4u);
  for (char16_t c : year) EXPECT_TRUE(c >= u'0' && c <= u'9');
}

// A nested container shows the summary of its own set.
TEST(SummaryFormatTest, NestedContainerSummaries) {
  SmartPointer<ParameterSet> inner(new ParameterSet());
  inner->add(intParameter(u"x", 0), noNotification);
  SmartPointer<SummaryFormat> innerFormat = format(u"(%1)");
  innerFormat->addParameter(u"x", 0);
  SmartPointer<ParameterSet> outer(new ParameterSet());
  outer->add(intParameter(u"a", 0), noNotification);
  outer->add(SmartPointer<Parameter>(new PSetParameter(u"inner", u"Inner", true, true, u"", u"", u"", inner,
                                                       TypeInfoList(), innerFormat)),
             noNotification);
  Array& values = *outer->getValues();
  values.addInt(u"a", 1, noNotification);
  SmartPointer<Array> nested(new Array());
  nested->addInt(u"x", 5, noNotification);
  values.addArray(u"inner", nested, noNotification);
  // The check gives the inner set the nested member as its values.
  outer->checkValues(noNotification);

  // The container's text is its inner format applied to the nested values, so inner shows as
  // (edit:5).
  SmartPointer<SummaryFormat> f = format(u"%1: %2");
  f->addParameter(u"a", 0).addParameter(u"inner", 0);
  EXPECT_EQ(summary(*f, *outer), u"edit:1: (edit:5)");
}

TEST(SummaryFormatTest, FailuresLeaveTheTextUnchanged) {
  SmartPointer<Array> list(new Array());
  list->addInt(u"One", 1, noNotification);
  SmartPointer<ParameterSet> set = lettersSet();
  set->add(SmartPointer<Parameter>(new TextParameter(u"listed", std::make_unique<Int>(1), list)), noNotification);
  // 9 is not among the list's values, which hold only 1.
  set->getValues()->addInt(u"listed", 9, noNotification);

  SmartPointer<SummaryFormat> unknown = format(u"");
  // a formats without trouble, but nope is not in the set, so the call still raises.
  unknown->addParameter(u"a", 0).addParameter(u"nope", 0);
  SmartPointer<SummaryFormat> notListed = format(u"");
  notListed->addParameter(u"listed", 0);
  Array empty;
  SmartPointer<SummaryFormat> missing = format(u"");
  missing->addParameter(u"a", 0);

  // All three failures below must leave this text as it was.
  WString out = u"before";
  const std::optional<Exception> a = raised([&] { unknown->format(out, *set, nullptr); });
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->getReason(), &MSG_ItemNotFound);
  const std::optional<Exception> b = raised([&] { notListed->format(out, *set, nullptr); });
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->getReason(), &MSG_ValueIsNotInList);
  // The given empty Array lacks a, so the lookup in the passed values fails even though the set
  // holds a.
  EXPECT_TRUE(raised([&] { missing->format(out, *set, &empty); }).has_value());
  EXPECT_EQ(out, u"before");
}

}  // namespace
}  // namespace zor::base
