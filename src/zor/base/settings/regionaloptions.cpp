/*
 * Keeps the eight regional members as Ints and keeps them consistent with one another. A static
 * table of member descriptions (key, name, description, named values) drives key lookup, value
 * texts and parameters. A second table maps regions to full rows of values. afterSet ties these
 * together: choosing a region applies its row; any other change picks a matching row or falls back
 * to Custom; and the ISO 8601 date order pins four formats. Adjustments are written with the
 * record's own Iid as originator, and afterSet returns early for that originator, so the setInt
 * calls it makes do not start further adjustments.
 */
#include "zor/base/settings/regionaloptions.h"

#include <vector>

#include "zor/base/parameter/integernumberparameter.h"
#include "zor/base/parameter/parameteroptions.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/parameter/summaryformat.h"
#include "zor/base/value/valueenum.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

// One choice of a member: the stored number and the text the value list shows for it.
struct NamedValue {
  std::int32_t value;
  const char16_t* text;
};

// The key, display name, description and choices of one member.
struct MemberDescription {
  const char16_t* key;
  const char16_t* name;
  const char16_t* description;
  std::vector<NamedValue> values;
};

// The separators are marked untranslatable; every other text is translated.
const std::array<MemberDescription, RegionalOptions::memberCount>& members() {
  // Built on first use. Its rows must follow the Member enum order, since describe and every loop
  // index it by member.
  static const std::array<MemberDescription, RegionalOptions::memberCount> table{{
      {u"RegionNumber", u"Locale", u"Predefined regional options.",
       {{0, u"Custom"}, {33, u"France"}, {49, u"Germany"}, {31, u"The Netherlands"}, {1, u"USA"}}},
      {u"DateFormat", u"Date Order", u"The order within a date.",
       {{0, u"ISO 8601"}, {1, u"yyyy mm dd"}, {2, u"dd mm yyyy"}, {3, u"mm dd yyyy"}}},
      {u"DateSeparator", u"Date Separator", u"The symbol within a date.",
       {{0, u"\uE000-"}, {1, u"\uE000/"}, {2, u"\uE000."}}},
      {u"TimeFormat", u"Time Format", u"Time format.",
       {{0, u"hh mm ss AM/PM"}, {1, u"h mmss AM/PM"}, {2, u"hh mm ss"}, {3, u"h mm ss"}}},
      {u"TimeSeparator", u"Time Separator", u"Time separator.", {{0, u"\uE000:"}, {1, u"\uE000."}}},
      {u"DateTimeSeparator", u"Date Time Separator", u"Separator for date and time in one line.",
       {{0, u"\uE000T"}, {1, u"space"}}},
      {u"DecimalSeparator", u"Decimal Separator", u"Separates integer and fractional parts in a number.",
       {{0, u"\uE000."}, {1, u"\uE000,"}}},
      {u"ListSeparator", u"List Separator", u"Separates items in a list.", {{0, u"\uE000,"}, {1, u"\uE000;"}}},
  }};
  return table;
}

// at() throws std::out_of_range for a member outside 0 to 7.
const MemberDescription& describe(RegionalOptions::Member member) { return members().at(member); }

// The member an identifier names; -1 for none.
std::int32_t memberOf(const WString& key) {
  for (std::size_t i = 0; i < RegionalOptions::memberCount; ++i) {
    if (key == members()[i].key) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// Returns null for a value the member's list does not name. For example, RegionNumber -1 finds
// nothing, because no list contains -1.
const NamedValue* findValue(RegionalOptions::Member member, std::int32_t value) {
  for (const NamedValue& named : describe(member).values) {
    if (named.value == value) return &named;
  }
  return nullptr;
}

// The formats that the ISO 8601 date order fixes.
bool isFixedByIso(std::int32_t member) {
  // These are the four members that afterSet forces to 0, 2, 0 and 0 when DateFormat becomes ISO
  // 8601.
  return member == RegionalOptions::DateSeparator || member == RegionalOptions::TimeFormat ||
         member == RegionalOptions::TimeSeparator || member == RegionalOptions::DateTimeSeparator;
}

}  // namespace

RegionalOptions::RegionalOptions() = default;

// The qualified call runs this class's initialise, so the values are added even though a
// constructor is running.
RegionalOptions::RegionalOptions(const RegionalValues& values) { RegionalOptions::initialise(values); }

RegionalOptions::RegionalOptions(const RegionalOptions& source, bool copyElements, CloneContext* cloneContext)
    : Structured(source, copyElements, cloneContext) {}

RegionalOptions::~RegionalOptions() = default;

void RegionalOptions::initialise(const RegionalValues& values) {
  // values[i] is stored under members()[i].key, so the array must be in Member order; setModified
  // is called only after all the silent adds.
  for (std::size_t i = 0; i < memberCount; ++i) addInt(members()[i].key, values[i], noNotification);
  setModified();
}

const WString& RegionalOptions::getKey(Member member) {
  // Built once from the table, so the returned references stay valid for the rest of the program.
  static const std::array<WString, memberCount> keys = [] {
    std::array<WString, memberCount> texts;
    for (std::size_t i = 0; i < memberCount; ++i) texts[i] = members()[i].key;
    return texts;
  }();
  return keys.at(member);
}

const std::array<RegionalValues, 5>& RegionalOptions::getLocaleTable() {
  // Row 0 has -1 everywhere except DateTimeSeparator. No row has RegionNumber 0, so findLocale(0)
  // is -1 and choosing Custom applies nothing.
  static const std::array<RegionalValues, 5> table{{
      {-1, -1, -1, -1, -1, 1, -1, -1},  // Take from OS
      {33, 2, 1, 2, 0, 1, 1, 1},        // France
      {49, 2, 2, 2, 0, 1, 1, 1},        // Germany
      {31, 2, 0, 3, 0, 1, 1, 1},        // The Netherlands
      {1, 3, 1, 1, 0, 1, 0, 0},         // USA
  }};
  return table;
}

WString RegionalOptions::getValueText(Member member, std::int32_t value) {
  // -1 is tested first because no value list names it.
  if (value == takeFromOs) return u"Take from OS";
  const NamedValue* named = findValue(member, value);
  // A value the list does not name gives only the untranslatable mark, which shows as an empty
  // text.
  return named != nullptr ? WString(named->text) : untranslatedMark();
}

// Returns the first row whose RegionNumber equals the argument. For example, 49 gives row 2 and -1
// gives row 0.
std::int32_t RegionalOptions::findLocale(std::int32_t regionNumber) {
  const auto& table = getLocaleTable();
  for (std::size_t row = 0; row < table.size(); ++row) {
    if (table[row][RegionNumber] == regionNumber) return static_cast<std::int32_t>(row);
  }
  return -1;
}

std::int32_t RegionalOptions::get(Member member) const { return getInt(getKey(member)); }

std::int32_t RegionalOptions::findMatchingLocale() const {
  ReadLock lock(*this);
  RegionalValues current{};
  // Only DateFormat through ListSeparator (indices 1 to 7) are read and compared; current[0] stays
  // 0 and the region plays no part.
  for (std::size_t i = DateFormat; i < memberCount; ++i) current[i] = get(static_cast<Member>(i));
  const auto& table = getLocaleTable();
  for (std::size_t row = 0; row < table.size(); ++row) {
    bool matches = true;
    // Example: the formats {2,1,2,0,1,1,1} match row 1 (France), so the function returns 1.
    for (std::size_t i = DateFormat; i < memberCount && matches; ++i) matches = table[row][i] == current[i];
    if (matches) return static_cast<std::int32_t>(row);
  }
  return -1;
}

void RegionalOptions::applyLocale(std::int32_t row, const Iid& originator) {
  // at() throws for a row outside 0 to 4, and a negative row casts to a huge index; afterSet calls
  // this only with row >= 0.
  const RegionalValues& values = getLocaleTable().at(static_cast<std::size_t>(row));
  // Each setInt passes through afterSet with the given originator. With the record's own Iid,
  // those calls end at the early return.
  for (std::size_t i = 0; i < memberCount; ++i) setInt(getKey(static_cast<Member>(i)), values[i], originator);
}

// This override does not call Structured::beforeSet, so this record gets no type or quantity
// check.
void RegionalOptions::beforeSet(std::uint32_t index, const ValueType& value, const WString* id,
                                const Iid& originator) {
  static_cast<void>(value);
  static_cast<void>(id);
  static_cast<void>(originator);
  if (!hasId(index) || getId(index) != getKey(DateFormat)) return;
  // Only the DateFormat member is examined, and only when it holds an Int equal to iso8601; the
  // incoming value is never consulted.
  if (getType(index) == ValueEnum::Int && getInt(index) == iso8601) sendChange(getIid(), 2);
}

void RegionalOptions::afterSet(std::uint32_t index, const Iid& originator) {
  // The base afterSet runs first, for every set, including the record's own.
  Structured::afterSet(index, originator);
  // The record's own changes adjust nothing further.
  const Iid own = getIid();
  // The record's own writes, and indices without a key, stop here; this is what keeps the
  // adjustments below from recursing.
  if (originator == own || !hasId(index)) return;
  const std::int32_t member = memberOf(getId(index));
  // Example: setting 33 applies row 1, so all eight members become France's values; setting 0
  // (Custom) finds no row and changes nothing.
  if (member == RegionNumber) {
    const std::int32_t row = findLocale(get(RegionNumber));
    if (row >= 0) applyLocale(row, own);
    return;
  }
  // Applying a matching row also rewrites RegionNumber to that row's region. Example: a USA record
  // with DecimalSeparator changed to 1 has formats {3,1,1,0,1,1,0}, which match no row, so
  // RegionNumber becomes Custom.
  const std::int32_t row = findMatchingLocale();
  if (row >= 0) {
    applyLocale(row, own);
  } else if (get(RegionNumber) != custom) {
    setInt(getKey(RegionNumber), custom, own);
  }
  // No locale row has DateFormat 0, so reaching the lines below means no row matched and
  // RegionNumber is already Custom.
  if (get(DateFormat) != iso8601) return;
  if (member == DateFormat) {
    // The user picked ISO 8601, so the four formats it fixes are forced; these writes use the own
    // originator and are not matched against locales again.
    setInt(getKey(DateSeparator), 0, own);
    setInt(getKey(TimeFormat), 2, own);
    setInt(getKey(TimeSeparator), 0, own);
    setInt(getKey(DateTimeSeparator), 0, own);
    sendChange(own, 2);
  } else if (isFixedByIso(member)) {
    // The user changed a format that ISO fixes, so DateFormat leaves ISO for 1 ("yyyy mm dd").
    setInt(getKey(DateFormat), 1, own);
    sendChange(own, 2);
  }
}

void RegionalOptions::fillParameterSet(const ParameterOptions& options, ParameterSet& set, const Iid& originator) {
  ReadLock lock(*this);
  const bool iso = get(DateFormat) == iso8601;
  for (std::size_t i = 0; i < memberCount; ++i) {
    const MemberDescription& member = members()[i];
    // A fresh Array of the member's named values serves as the parameter's choice list.
    SmartPointer<Array> list(new Array());
    for (const NamedValue& named : member.values) list->addInt(named.text, named.value, noNotification);
    // Example: with DateFormat at ISO 8601, DateSeparator, TimeFormat, TimeSeparator and
    // DateTimeSeparator are read-only, while DateFormat itself stays editable.
    const bool editable = options.isEditable() && !(iso && isFixedByIso(static_cast<std::int32_t>(i)));
    set.add(SmartPointer<Parameter>(new IntParameter(member.key, member.name, editable, options.isVisible(),
                                                     member.description, WString(), WString(), SmartPointer<Unit>(),
                                                     0, 0, 0, 0, list)),
            originator);
  }
}

SmartPointer<SummaryFormat> RegionalOptions::getSummaryFormat() const {
  // Built once and returned to every record, so callers must not change it.
  static const SmartPointer<SummaryFormat> regionName = [] {
    SmartPointer<SummaryFormat> format(new SummaryFormat(untranslatedMark() + u"%1"));
    format->addParameter(getKey(RegionNumber), 0);
    return format;
  }();
  ReadLock lock(*this);
  const std::int32_t region = get(RegionNumber);
  // A named region (0, 33, 49, 31 or 1) gets the shared format. Any other number gets a new fixed
  // text: "Take from OS" for -1, an empty text otherwise.
  if (findValue(RegionNumber, region) != nullptr) return regionName;
  return SmartPointer<SummaryFormat>(new SummaryFormat(getValueText(RegionNumber, region)));
}

}  // namespace zor::base
