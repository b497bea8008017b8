/*
 * Checks RegionalOptions, a record of eight integer members tied to a table of locale rows.
 * Choosing a region copies its row into the other members; changing a format moves RegionNumber to
 * the row the values now match, or to 0 ("Custom") when none does; and ISO 8601 date order forces
 * its separators. Announcements listens on the record's sender, so the tests can check which
 * changes are announced, in which order, and whether the caller or the record made them. Further
 * tests cover the value texts, the offered parameters, the summary and the stored form.
 */
#include "zor/base/settings/regionaloptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settingsfixtures.h"
#include "zor/base/parameter/integernumberparameter.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

using namespace test;  // the settings fixtures

// Rows list the members in the order RegionNumber, DateFormat, DateSeparator, TimeFormat,
// TimeSeparator, DateTimeSeparator, DecimalSeparator, ListSeparator. The OS row is -1 everywhere
// except DateTimeSeparator 1.
const RegionalValues os{-1, -1, -1, -1, -1, 1, -1, -1};
const RegionalValues france{33, 2, 1, 2, 0, 1, 1, 1};
const RegionalValues germany{49, 2, 2, 2, 0, 1, 1, 1};
const RegionalValues netherlands{31, 2, 0, 3, 0, 1, 1, 1};
const RegionalValues usa{1, 3, 1, 1, 0, 1, 0, 0};

// Passed as the originator of the test's own sets, so they can be told apart from the record's
// follow-up changes.
const Iid caller(7, 70);

// Reads member i by casting i to Member, which relies on the enumerators matching the positions of
// RegionalValues.
RegionalValues valuesOf(const RegionalOptions& record) {
  RegionalValues values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = record.getInt(RegionalOptions::getKey(static_cast<RegionalOptions::Member>(i)));
  }
  return values;
}

// One line per change the record's listeners hear: "<path> by caller|record" or "kind 2 by ...".
class Announcements {
 public:
  // Listens from construction until destruction; copying is deleted so that no copy removes the
  // listener a second time.
  explicit Announcements(RegionalOptions& record) : record_(record) {
    record.getSender().addListener(this, &Announcements::onChange);
  }
  Announcements(const Announcements&) = delete;
  Announcements& operator=(const Announcements&) = delete;
  ~Announcements() { record_.getSender().removeListener(this, &Announcements::onChange); }

  // A change without a path prints its change kind instead. The originator is compared with the
  // record's Iid first, then with caller.
  bool onChange(CustomizableChange& change) {
    std::string line = change.getPath() != nullptr ? StringConverter::toString(change.getPath()->join())
                                                   : "kind " + std::to_string(change.getChangeKind());
    line += change.getOriginator() == record_.getIid() ? " by record" : change.getOriginator() == caller ? " by caller"
                                                                                                          : " by other";
    lines.push_back(line);
    return true;
  }

  std::vector<std::string> lines;

 private:
  // Held by reference, so an Announcements must not outlive the record it listens to.
  RegionalOptions& record_;
};

SmartPointer<RegionalOptions> record(const RegionalValues& values) {
  return SmartPointer<RegionalOptions>(new RegionalOptions(values));
}

// The originator defaults to caller, so the record treats the set as coming from outside and
// adjusts its other members.
void set(RegionalOptions& record, RegionalOptions::Member member, std::int32_t value, const Iid& originator = caller) {
  record.setInt(RegionalOptions::getKey(member), value, originator);
}

// findLocale returns the row index for a region number, or -1 when no row has it; both 0
// ("Custom") and 44 have no row.
TEST(RegionalOptions, PinsItsLocaleRows) {
  const auto& table = RegionalOptions::getLocaleTable();
  EXPECT_EQ(table[0], os);
  EXPECT_EQ(table[1], france);
  EXPECT_EQ(table[2], germany);
  EXPECT_EQ(table[3], netherlands);
  EXPECT_EQ(table[4], usa);
  EXPECT_EQ(RegionalOptions::findLocale(-1), 0);
  EXPECT_EQ(RegionalOptions::findLocale(31), 3);
  EXPECT_EQ(RegionalOptions::findLocale(0), -1);
  EXPECT_EQ(RegionalOptions::findLocale(44), -1);
}

// The value -1 reads "Take from OS" for any member, and values with no name, such as region 44 or
// time format 4, all give the same text.
TEST(RegionalOptions, NamesTheValuesOfEachMember) {
  using M = RegionalOptions;
  struct Case {
    RegionalOptions::Member member;
    std::int32_t value;
    const char16_t* text;
  };
  const std::vector<Case> cases{
      {M::RegionNumber, 0, u"Custom"},         {M::RegionNumber, 31, u"The Netherlands"},
      {M::RegionNumber, 1, u"USA"},            {M::DateFormat, 0, u"ISO 8601"},
      {M::DateFormat, 3, u"mm dd yyyy"},       {M::DateSeparator, 0, u"\uE000-"},
      {M::DateSeparator, 1, u"\uE000/"},       {M::DateSeparator, 2, u"\uE000."},
      {M::TimeFormat, 1, u"h mmss AM/PM"},     {M::TimeSeparator, 0, u"\uE000:"},
      {M::TimeSeparator, 1, u"\uE000."},       {M::DateTimeSeparator, 0, u"\uE000T"},
      {M::DateTimeSeparator, 1, u"space"},     {M::DecimalSeparator, 0, u"\uE000."},
      {M::DecimalSeparator, 1, u"\uE000,"},    {M::ListSeparator, 0, u"\uE000,"},
      {M::ListSeparator, 1, u"\uE000;"},       {M::ListSeparator, -1, u"Take from OS"},
      {M::RegionNumber, -1, u"Take from OS"},  {M::RegionNumber, 44, u"\uE000"},
      {M::TimeFormat, 4, u"\uE000"},
  };
  for (const Case& entry : cases) {
    EXPECT_EQ(RegionalOptions::getValueText(entry.member, entry.value), entry.text)
        << entry.member << " " << entry.value;
  }
}

// From the USA row, choosing 49 announces the caller's set first, then the record sets
// RegionNumber and every other member in member order. TimeSeparator and DateTimeSeparator are
// announced too, though they equal the USA values.
TEST(RegionalOptions, ChoosingARegionAppliesItsRow) {
  SmartPointer<RegionalOptions> options = record(usa);
  Announcements heard(*options);
  set(*options, RegionalOptions::RegionNumber, 49);
  EXPECT_EQ(valuesOf(*options), germany);
  EXPECT_EQ(heard.lines, (std::vector<std::string>{
                             "RegionNumber by caller", "RegionNumber by record", "DateFormat by record",
                             "DateSeparator by record", "TimeFormat by record", "TimeSeparator by record",
                             "DateTimeSeparator by record", "DecimalSeparator by record", "ListSeparator by record"}));

  // Custom has no row: nothing else changes.
  heard.lines.clear();
  set(*options, RegionalOptions::RegionNumber, 0);
  // Only RegionNumber changes; the other seven members keep the Germany values.
  EXPECT_EQ(valuesOf(*options), (RegionalValues{0, 2, 2, 2, 0, 1, 1, 1}));
  EXPECT_EQ(heard.lines, std::vector<std::string>{"RegionNumber by caller"});

  // "Take from OS" takes every member from the system, except that date and time are parted by a
  // space.
  set(*options, RegionalOptions::RegionNumber, -1);
  // Region -1 applies the OS row, including its DateTimeSeparator of 1.
  EXPECT_EQ(valuesOf(*options), os);
}

// Germany with DecimalSeparator 0 matches no row, so RegionNumber drops to 0; setting it back to 1
// restores the full Germany row, and RegionNumber returns to 49.
TEST(RegionalOptions, ChangingAFormatPicksTheMatchingRowOrCustom) {
  SmartPointer<RegionalOptions> options = record(germany);
  set(*options, RegionalOptions::DecimalSeparator, 0);
  EXPECT_EQ(valuesOf(*options), (RegionalValues{0, 2, 2, 2, 0, 1, 0, 1}));
  set(*options, RegionalOptions::DecimalSeparator, 1);
  EXPECT_EQ(valuesOf(*options), germany);

  set(*options, RegionalOptions::ListSeparator, 0);
  EXPECT_EQ(options->getInt(u"RegionNumber"), 0);
  // findMatchingLocale gives -1 while the values match no row.
  EXPECT_EQ(options->findMatchingLocale(), -1);
  set(*options, RegionalOptions::ListSeparator, 1);
  EXPECT_EQ(options->getInt(u"RegionNumber"), 49);

  // Row by row: the Netherlands differ from Germany in the date separator and the time format.
  set(*options, RegionalOptions::DateSeparator, 0);
  EXPECT_EQ(options->getInt(u"RegionNumber"), 0);
  set(*options, RegionalOptions::TimeFormat, 3);
  // With DateSeparator 0 and TimeFormat 3 the values equal the Netherlands row, so RegionNumber
  // becomes 31.
  EXPECT_EQ(valuesOf(*options), netherlands);
}

// From France, DateFormat 0 sets DateSeparator, TimeSeparator and DateTimeSeparator to 0, and
// RegionNumber to 0 because no row matches. TimeFormat keeps 2 but is still announced, and a
// change without a path closes the sequence.
TEST(RegionalOptions, TheIsoDateOrderFixesItsSeparators) {
  SmartPointer<RegionalOptions> options = record(france);
  Announcements heard(*options);
  set(*options, RegionalOptions::DateFormat, 0);
  EXPECT_EQ(valuesOf(*options), (RegionalValues{0, 0, 0, 2, 0, 0, 1, 1}));
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"DateFormat by caller", "RegionNumber by record",
                                                   "DateSeparator by record", "TimeFormat by record",
                                                   "TimeSeparator by record", "DateTimeSeparator by record",
                                                   "kind 2 by record"}));

  // Another separator leaves ISO 8601 for "yyyy mm dd"; leaving it is announced first.
  heard.lines.clear();
  set(*options, RegionalOptions::DateSeparator, 1);
  // DateSeparator 1 moves DateFormat from 0 to 1, and the record's DateFormat announcement falls
  // between two path-less changes.
  EXPECT_EQ(valuesOf(*options), (RegionalValues{0, 1, 1, 2, 0, 0, 1, 1}));
  EXPECT_EQ(heard.lines, (std::vector<std::string>{"DateSeparator by caller", "kind 2 by record",
                                                   "DateFormat by record", "kind 2 by record"}));

  // The decimal separator is not fixed by ISO 8601.
  set(*options, RegionalOptions::DateFormat, 0);
  set(*options, RegionalOptions::DecimalSeparator, 0);
  // DateFormat stays 0 after a DecimalSeparator change.
  EXPECT_EQ(options->getInt(u"DateFormat"), 0);
}

// Both sets carry the record's own Iid, so no follow-up runs: RegionNumber stays 49 and DateFormat
// 0 forces no separators.
TEST(RegionalOptions, ItsOwnChangesAdjustNothing) {
  SmartPointer<RegionalOptions> options = record(germany);
  set(*options, RegionalOptions::DecimalSeparator, 0, options->getIid());
  set(*options, RegionalOptions::DateFormat, 0, options->getIid());
  EXPECT_EQ(valuesOf(*options), (RegionalValues{49, 0, 2, 2, 0, 1, 0, 1}));
}

TEST(RegionalOptions, DescribesItsMembersAsIntegerParametersWithValueLists) {
  SmartPointer<RegionalOptions> options = record(germany);
  // With these options each line ends in "e" alone: every member is editable but not visible.
  SmartPointer<ParameterSet> parameters = parametersOf(*options, ParameterOptions(true, false));
  EXPECT_EQ(describe(*parameters),
            (std::vector<std::string>{
                "IntParameter RegionNumber|Locale|Predefined regional options.|e",
                "IntParameter DateFormat|Date Order|The order within a date.|e",
                "IntParameter DateSeparator|Date Separator|The symbol within a date.|e",
                "IntParameter TimeFormat|Time Format|Time format.|e",
                "IntParameter TimeSeparator|Time Separator|Time separator.|e",
                "IntParameter DateTimeSeparator|Date Time Separator|Separator for date and time in one line.|e",
                "IntParameter DecimalSeparator|Decimal Separator|Separates integer and fractional parts in a number.|e",
                "IntParameter ListSeparator|List Separator|Separates items in a list.|e"}));
  for (std::uint32_t i = 0; i < parameters->getParameterCount(); ++i) {
    SmartPointer<Parameter> parameter = parameters->getParameter(i);
    auto* integer = static_cast<IntParameter*>(parameter.getBody());
    // Minimum and maximum are both 0.
    EXPECT_EQ(integer->getMinimum(), 0);
    EXPECT_EQ(integer->getMaximum(), 0);
    const SmartPointer<Array> list = parameter->getValueList();
    for (std::uint32_t j = 0; j < list->size(); ++j) {
      const auto member = static_cast<RegionalOptions::Member>(i);
      // Each value list id is the value text of its integer.
      EXPECT_EQ(list->getId(j), RegionalOptions::getValueText(member, list->getInt(j)));
    }
  }
  const SmartPointer<Array> regions = parameters->getParameter(0)->getValueList();
  // The region list holds 5 entries, and "Germany" maps to 49.
  ASSERT_EQ(regions->size(), 5u);
  EXPECT_EQ(regions->getInt(u"Germany"), 49);

  // Editing goes through the value lists: the member shows the name of its value.
  parameters->setValues(options, false, noNotification);
  EXPECT_EQ(parameters->getParameter(0)->valueToWString(*options), u"Germany");
  EXPECT_EQ(parameters->getParameter(2)->valueToWString(*options), u"\uE000.");

  // Under ISO 8601 the four formats it fixes are not editable.
  set(*options, RegionalOptions::DateFormat, 0);
  std::vector<std::string> flags;
  for (const std::string& line : describe(*parametersOf(*options, ParameterOptions(true, true)))) {
    // The flags are whatever follows the last '|'.
    flags.push_back(line.substr(line.rfind('|') + 1));
  }
  EXPECT_EQ(flags, (std::vector<std::string>{"ev", "ev", "v", "v", "v", "v", "ev", "ev"}));
}

TEST(RegionalOptions, SummarisesByTheRegionName) {
  SmartPointer<RegionalOptions> options = record(germany);
  EXPECT_EQ(summaryOf(options), u"Germany");
  // The summary format of two different records is the same object.
  EXPECT_EQ(options->getSummaryFormat().getBody(), record(usa)->getSummaryFormat().getBody());
  set(*options, RegionalOptions::DecimalSeparator, 0);
  EXPECT_EQ(summaryOf(options), u"Custom");
  // A region no value list names shows its value text, instead of failing.
  set(*options, RegionalOptions::RegionNumber, -1);
  EXPECT_EQ(summaryOf(options), u"Take from OS");
  set(*options, RegionalOptions::RegionNumber, 44);
  // Region 44 has no name in the value list, so the summary shows its value text instead of
  // failing.
  EXPECT_EQ(summaryOf(options), u"");
}

TEST(RegionalOptions, GoesThroughItsStoredFormAndBack) {
  // All eight members are stored as Int in member order, and reading them back silently leaves the
  // copy unmodified.
  SmartPointer<RegionalOptions> options = record(netherlands);
  const SmartPointer<Array> form = storedForm(*options);
  EXPECT_EQ(layoutOf(*form), (std::vector<std::string>{"RegionNumber:Int", "DateFormat:Int", "DateSeparator:Int",
                                                       "TimeFormat:Int", "TimeSeparator:Int", "DateTimeSeparator:Int",
                                                       "DecimalSeparator:Int", "ListSeparator:Int"}));
  SmartPointer<RegionalOptions> read = readBack<RegionalOptions>(*form);
  EXPECT_FALSE(read->isModified());
  EXPECT_EQ(valuesOf(*read), netherlands);
  EXPECT_EQ(summaryOf(read), u"The Netherlands");
  EXPECT_EQ(read->getClassId(), 0x2006C);
  EXPECT_EQ(read->getClassName(), u"RegionalOptions");
}

}  // namespace
}  // namespace zor::base
