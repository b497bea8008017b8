// The settings record of how dates, times and numbers are written: a locale choice and seven formats.
#pragma once

#include <array>
#include <cstdint>

#include "zor/base/settings/structured.h"

namespace zor::base {

// The eight members in their order: RegionNumber, DateFormat, DateSeparator, TimeFormat,
// TimeSeparator, DateTimeSeparator, DecimalSeparator, ListSeparator.
using RegionalValues = std::array<std::int32_t, 8>;

// Stored keys: the eight members, each an Int, under their names ("RegionNumber", ...). -1 in any
// member means "Take from OS" (nothing here reads the operating system's settings); region numbers
// are telephone country codes, 0 "Custom".
//
// Choosing a region (RegionNumber) sets all members to its locale row; changing a format picks the
// locale row that matches all formats, else "Custom"; the ISO 8601 date order (DateFormat 0) fixes
// the separators and the time format it needs, and changing one of those leaves ISO 8601 for
// "yyyy mm dd". The record makes these changes with its own instance id as originator, and changes
// with that originator adjust nothing further.
class RegionalOptions : public Structured {
  ZOR_IDENTITY(classid::RegionalOptions, u"RegionalOptions", Structured)
 public:
  enum Member : std::int32_t {
    RegionNumber,
    DateFormat,
    DateSeparator,
    TimeFormat,
    TimeSeparator,
    DateTimeSeparator,
    DecimalSeparator,
    ListSeparator,
  };
  static constexpr std::size_t memberCount = 8;
  static constexpr std::int32_t takeFromOs = -1;
  static constexpr std::int32_t custom = 0;
  static constexpr std::int32_t iso8601 = 0;

  RegionalOptions();
  explicit RegionalOptions(const RegionalValues& values);
  RegionalOptions(const RegionalOptions& source, bool copyElements, CloneContext* cloneContext);
  ~RegionalOptions() override;

  ZOR_ARRAY_CREATE_CLONE(RegionalOptions)

  // Adds the eight members in order; then tracking on.
  virtual void initialise(const RegionalValues& values);

  // The stored key of the member.
  static const WString& getKey(Member member);
  // The locale rows, searched in this order: Take from OS, France, Germany, The Netherlands, USA.
  static const std::array<RegionalValues, 5>& getLocaleTable();
  // The text of a member's value as its value list names it, "Take from OS" for -1, and an empty
  // untranslatable text for any other value. Separator texts are marked untranslatable.
  static WString getValueText(Member member, std::int32_t value);
  // The locale row of the region, or -1.
  static std::int32_t findLocale(std::int32_t regionNumber);
  // The first locale row whose seven formats equal the members, or -1.
  std::int32_t findMatchingLocale() const;
  // Sets the eight members to the row's values, RegionNumber first.
  void applyLocale(std::int32_t row, const Iid& originator);

  // Replaces the check of Structured: a change of DateFormat away from ISO 8601 announces a change of
  // kind 2 (own instance id) first; nothing is refused.
  void beforeSet(std::uint32_t index, const ValueType& value, const WString* id, const Iid& originator) override;
  // The announcement, then the adjustments described above.
  void afterSet(std::uint32_t index, const Iid& originator) override;

  // One IntParameter per member, with the value list of its named values; while the date order is ISO
  // 8601 the four parameters it fixes are not editable.
  void fillParameterSet(const ParameterOptions& options, ParameterSet& set, const Iid& originator) override;
  // The name of the region ("%1" over the parameter "RegionNumber"), one format shared by all records;
  // a region number that no value list names shows its value text instead ("Take from OS").
  SmartPointer<SummaryFormat> getSummaryFormat() const override;

 private:
  std::int32_t get(Member member) const;
};

}  // namespace zor::base
