// Summary formats: one line of text for a value array, built from a pattern with %1...%n and an
// ordered list of arguments (parameters of a set, list separators, units and time stamps).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/records.h"
#include "zor/identifiable.h"

namespace zor::base {

class Array;
class ParameterSet;

// One argument of a summary format; its kind decides the text it gives.
class SummaryFormatArgument : public Identifiable {
  ZOR_IDENTITY_ONLY(classid::SummaryFormatArgument, u"SummaryFormatArgument")
 public:
  explicit SummaryFormatArgument(std::int32_t groupId) : groupId_(groupId) {}
  ~SummaryFormatArgument() override;

  // Whether the argument names a parameter of the set (false here).
  virtual bool refersToParameter() const;

  std::int32_t getGroupId() const { return groupId_; }

 private:
  std::int32_t groupId_;
};

// A fixed text between other arguments; "," when its text is empty. Group -1.
class SummaryFormatListSeparator : public SummaryFormatArgument {
  ZOR_IDENTITY(classid::SummaryFormatListSeparator, u"SummaryFormatListSeparator", SummaryFormatArgument)
 public:
  explicit SummaryFormatListSeparator(const WString& text) : SummaryFormatArgument(-1), text_(text) {}

  const WString& getText() const { return text_; }

 private:
  WString text_;
};

// The member of the parameter of the set with this identifier, shown as the parameter shows it.
class SummaryFormatParameter : public SummaryFormatArgument {
  ZOR_IDENTITY(classid::SummaryFormatParameter, u"SummaryFormatParameter", SummaryFormatArgument)
 public:
  SummaryFormatParameter(const WString& name, std::int32_t groupId) : SummaryFormatArgument(groupId), name_(name) {}

  bool refersToParameter() const override;
  const WString& getName() const { return name_; }

 private:
  WString name_;
};

// The one unit of its group's number values: mode 0 shows it when the group collects its unit, mode 1
// always, any other mode never.
class SummaryFormatUnit : public SummaryFormatArgument {
  ZOR_IDENTITY(classid::SummaryFormatUnit, u"SummaryFormatUnit", SummaryFormatArgument)
 public:
  SummaryFormatUnit(std::int32_t unitMode, std::int32_t groupId) : SummaryFormatArgument(groupId), unitMode_(unitMode) {}

  std::int32_t getUnitMode() const { return unitMode_; }

 private:
  std::int32_t unitMode_;
};

// The time of the formatting, in the pattern of AnsiTime::format.
class SummaryFormatTimeStamp : public SummaryFormatArgument {
  ZOR_IDENTITY(classid::SummaryFormatTimeStamp, u"SummaryFormatTimeStamp", SummaryFormatArgument)
 public:
  SummaryFormatTimeStamp(const WString& pattern, std::int32_t groupId)
      : SummaryFormatArgument(groupId), pattern_(pattern) {}

  const WString& getPattern() const { return pattern_; }

 private:
  WString pattern_;
};

// The settings of a group of arguments. With unit mode 0 every number value of the group shows its
// unit; with any other mode the values show none and a unit argument shows the group's one unit. When
// the group's number parameters have two different units of one quantity, every value shows its unit,
// and a unit argument still shows the first unit only under mode 1.
struct SummaryFormatGroup {
  std::int32_t unitMode = 0;
};

// Built once by its owner and shared; formatting does not change it. A group without settings takes
// the defaults (every value with its unit).
//
// Only the texts of the first five arguments are shown: the pattern's %1 to %5 take them, any other
// placeholder (%6, %10, ...) gives an empty text. A placeholder is "%" and all the digits that follow
// it. A format whose arguments give more than five texts writes a developer log item naming the count.
class SummaryFormat : public SmartBodyTmpl<Mutex> {
 public:
  // The texts the pattern shows.
  static constexpr std::size_t shownTexts = 5;

  // An empty text stands for all arguments one after the other.
  explicit SummaryFormat(const WString& text);
  SummaryFormat(const SummaryFormat&) = delete;
  SummaryFormat& operator=(const SummaryFormat&) = delete;
  ~SummaryFormat() override;

  // Appends the argument and owns it.
  SummaryFormat& addArgument(std::unique_ptr<SummaryFormatArgument> argument);
  SummaryFormat& addParameter(const WString& name, std::int32_t groupId);
  SummaryFormat& addListSeparator(const WString& text);
  // Replaces the settings of the group.
  SummaryFormat& setGroup(std::int32_t groupId, const SummaryFormatGroup& settings);

  const WString& getText() const { return text_; }
  std::size_t getArgumentCount() const { return arguments_.size(); }
  const SummaryFormatArgument& getArgument(std::size_t index) const { return *arguments_.at(index); }

  // The summary of `values` (null: the set's own values) as the set's parameters show its members.
  // Failures of the parameters and the array pass on (a name that is no parameter of the set, a member
  // that is missing or matches no entry of its value list); `out` is then unchanged.
  void format(WString& out, const ParameterSet& set, Array* values) const;

 private:
  WString text_;
  std::vector<std::unique_ptr<SummaryFormatArgument>> arguments_;
  std::map<std::int32_t, SummaryFormatGroup> groups_;
};

}  // namespace zor::base
