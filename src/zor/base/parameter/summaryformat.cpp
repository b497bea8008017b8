/*
 * Turns a value array into one line of text. format copies each configured group into a GroupData
 * and then walks the arguments twice. The first pass lets each group note the unit of its number
 * parameters. The second pass turns every argument into a text, reading the group's decision on
 * whether each value carries its own unit. substitute then puts the texts into the translated
 * pattern, or into a plain %1...%n sequence when the format's text is empty.
 */
#include "zor/base/parameter/summaryformat.h"

#include <utility>

#include "zor/ansitime.h"
#include "zor/base/array/array.h"
#include "zor/base/parameter/containerparameter.h"
#include "zor/base/parameter/doubleparameter.h"
#include "zor/base/parameter/integernumberparameter.h"
#include "zor/base/parameter/parameterset.h"
#include "zor/base/unit/unit.h"
#include "zor/log.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

// Names this source in the log item that format writes when there are too many texts.
constexpr const char* kFile = "base/summaryformat";

// The working data of one group during one formatting run.
class GroupData {
 public:
  // Without settings, or with unit mode 0, values show their own unit from the start. Under any
  // other mode this stays off until noteUnit meets a second unit of the same quantity.
  explicit GroupData(const SummaryFormatGroup* settings = nullptr)
      : settings_(settings), showUnitWithEach_(settings == nullptr || settings->unitMode == 0) {}

  bool showsUnitWithEach() const { return showUnitWithEach_; }

  // The first unit is noted; a second unit of the same quantity makes every value show its own.
  void noteUnit(const Unit& unit) {
    // Zero ids mean nothing is noted yet. Example: metre is noted first. A later millimetre (same
    // quantity, other id) turns on units for each value, while another metre or a unit of another
    // quantity changes nothing.
    if (unitId_ == 0 && quantityId_ == 0) {
      unitId_ = unit.getId();
      quantityId_ = unit.getQuantityId();
    } else if (unit.getQuantityId() == quantityId_ && unit.getId() != unitId_) {
      showUnitWithEach_ = true;
    }
  }

  // Tells the first pass whether to note units, and tells a mode-0 unit argument whether to show.
  // While values hide their units, the answer is always yes; once each value shows its own, only
  // under unit mode 1. A mode-0 group therefore never collects.
  bool collectsUnit() const {
    if (!showUnitWithEach_) return true;
    return settings_ != nullptr && settings_->unitMode == 1;
  }

  SmartPointer<Unit> unit() const { return getUnitDefinition(unitId_, quantityId_, Unit::none, Unit::none); }

 private:
  const SummaryFormatGroup* settings_;
  bool showUnitWithEach_;
  UnitId unitId_ = 0;
  QuantityId quantityId_ = 0;
};

// The member of p as the summary shows it.
WString parameterText(Parameter& p, const GroupData& group, Array& source) {
  // A value list wins over the kind: a number with a list shows its translated list entry, not a
  // formatted number.
  if (p.hasValueList()) return translate(p.valueToWString(source, -1));
  if (p.isKindOf(classid::ContainerParameter)) return static_cast<ContainerParameter&>(p).getSummaryText(source);
  if (p.isKindOf(classid::DoubleParameter)) {
    const ValueType& member = *source.getValue(static_cast<std::uint32_t>(p.getIndex(source)));
    return static_cast<const DoubleParameter&>(p).formatValue(member, group.showsUnitWithEach());
  }
  if (p.isKindOf(classid::IntegerNumberParameter)) {
    const auto& integer = static_cast<const IntegerNumberParameter&>(p);
    const ValueType& member = *source.getValue(static_cast<std::uint32_t>(p.getIndex(source)));
    return integer.formatValue(member, integer.getFormat(), group.showsUnitWithEach(), true);
  }
  // Any other kind shows valueToWString of source, without translation.
  return p.valueToWString(source, -1);
}

// The parameter an argument names; null for the kinds that name none.
const SummaryFormatParameter* asParameter(const SummaryFormatArgument& argument) {
  // The static_cast needs both checks, because the flag alone does not prove the class.
  if (!argument.refersToParameter() || !argument.isKindOf(classid::SummaryFormatParameter)) return nullptr;
  return static_cast<const SummaryFormatParameter*>(&argument);
}

// The pattern with every placeholder replaced: "%" and the digits after it name a text; only the
// first shownTexts texts are shown, any other number gives an empty text. A "%" without digits (or
// with a leading 0) stays as it is.
WString substitute(const WString& pattern, const std::vector<WString>& texts) {
  // Example: pattern "%1 (%2) %7 %05" with texts a and b gives "a (b)  %05". %7 finds no text, and
  // the 0 after % fails the digit test, so "%05" is copied character by character.
  WString result;
  result.reserve(pattern.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != u'%' || i + 1 == pattern.size() || pattern[i + 1] < u'1' || pattern[i + 1] > u'9') {
      result.push_back(pattern[i]);
      continue;
    }
    std::size_t number = 0;
    std::size_t end = i + 1;
    // More digits than any count of texts only make the number bigger; it stays past the texts.
    for (; end < pattern.size() && pattern[end] >= u'0' && pattern[end] <= u'9'; ++end) {
      // Once number passes shownTexts it stops growing, so a long run of digits cannot overflow.
      // For "%123" it stops at 12, and like any number over 5 it shows nothing.
      if (number <= SummaryFormat::shownTexts) number = number * 10 + static_cast<std::size_t>(pattern[end] - u'0');
    }
    // number is at least 1, because the first digit is 1 to 9.
    if (number <= SummaryFormat::shownTexts && number <= texts.size()) result += texts[number - 1];
    // The loop's increment then continues just after the digits.
    i = end - 1;
  }
  return result;
}

// The pattern of the empty text: %1 to %n, one after the other.
WString sequencePattern(std::size_t count) {
  // Example: 3 gives "%1%2%3", so the texts follow each other with nothing between them.
  WString pattern;
  for (std::size_t i = 1; i <= count; ++i) pattern += u"%" + StringConverter::toWString(static_cast<std::uint32_t>(i));
  return pattern;
}

}  // namespace

// --- Arguments -------------------------------------------------------------------------------------------

SummaryFormatArgument::~SummaryFormatArgument() = default;

bool SummaryFormatArgument::refersToParameter() const { return false; }

bool SummaryFormatParameter::refersToParameter() const { return true; }

// --- SummaryFormat ---------------------------------------------------------------------------------------

SummaryFormat::SummaryFormat(const WString& text) : text_(text) {}

SummaryFormat::~SummaryFormat() = default;

// The nth argument added is the one that %n shows.
SummaryFormat& SummaryFormat::addArgument(std::unique_ptr<SummaryFormatArgument> argument) {
  arguments_.push_back(std::move(argument));
  return *this;
}

SummaryFormat& SummaryFormat::addParameter(const WString& name, std::int32_t groupId) {
  return addArgument(std::make_unique<SummaryFormatParameter>(name, groupId));
}

SummaryFormat& SummaryFormat::addListSeparator(const WString& text) {
  return addArgument(std::make_unique<SummaryFormatListSeparator>(text));
}

SummaryFormat& SummaryFormat::setGroup(std::int32_t groupId, const SummaryFormatGroup& settings) {
  groups_[groupId] = settings;
  return *this;
}

void SummaryFormat::format(WString& out, const ParameterSet& set, Array* values) const {
  // own is fetched even when values is given; when values is null, source refers into it.
  const SmartPointer<Array> own = set.getValues();
  Array& source = values != nullptr ? *values : *own;

  // Each call gets a fresh working copy, which keeps format const and starts every call alike.
  // Each GroupData points into groups_.
  std::map<std::int32_t, GroupData> groups;
  for (const auto& [id, settings] : groups_) groups.emplace(id, GroupData(&settings));
  // try_emplace gives a group without settings, such as the separators' -1, the default GroupData
  // on first use.
  auto groupOf = [&groups](const SummaryFormatArgument& argument) -> GroupData& {
    return groups.try_emplace(argument.getGroupId()).first->second;
  };

  // Units first, so that every text knows whether its group shows units one by one.
  for (const std::unique_ptr<SummaryFormatArgument>& argument : arguments_) {
    // Only parameter arguments of collecting groups take part; non-number parameters and numbers
    // without a unit note nothing.
    const SummaryFormatParameter* named = asParameter(*argument);
    if (named == nullptr) continue;
    GroupData& group = groupOf(*argument);
    if (!group.collectsUnit()) continue;
    const SmartPointer<Parameter> parameter = set.getParameter(named->getName());
    if (!parameter->isKindOf(classid::NumberParameter)) continue;
    const auto& number = static_cast<const NumberParameter&>(*parameter);
    if (number.hasUnit()) group.noteUnit(*number.getUnit());
  }

  // Every argument adds exactly one text, empty when it shows nothing, so positions match
  // placeholder numbers.
  std::vector<WString> texts;
  texts.reserve(arguments_.size());
  for (const std::unique_ptr<SummaryFormatArgument>& argument : arguments_) {
    GroupData& group = groupOf(*argument);
    WString text;
    if (const SummaryFormatParameter* named = asParameter(*argument)) {
      text = parameterText(*set.getParameter(named->getName()), group, source);
    } else if (argument->isKindOf(classid::SummaryFormatUnit)) {
      const std::int32_t mode = static_cast<const SummaryFormatUnit&>(*argument).getUnitMode();
      // With no unit noted, unit() looks up ids 0.
      if (mode == 1 || (mode == 0 && group.collectsUnit())) text = translate(group.unit()->getSymbol(true));
    } else if (argument->isKindOf(classid::SummaryFormatListSeparator)) {
      text = static_cast<const SummaryFormatListSeparator&>(*argument).getText();
      if (text.empty()) text = u",";
    } else if (argument->isKindOf(classid::SummaryFormatTimeStamp)) {
      text = translate(AnsiTime().format(static_cast<const SummaryFormatTimeStamp&>(*argument).getPattern()));
    }
    texts.push_back(std::move(text));
  }

  if (texts.size() > shownTexts) {
    Log::writeItem(MSG_SummaryArgumentsNotShown, FNC_format, CLS_SummaryFormat, company::Torvel,
                   logtype::DeveloperOnly, makeArguments(static_cast<std::uint32_t>(texts.size())), nullptr, kFile,
                   182, WString());
  }
  // out is assigned only here, so any failure before this leaves it unchanged.
  const WString pattern = text_.empty() ? sequencePattern(texts.size()) : text_;
  out = substitute(translate(pattern), texts);
}

}  // namespace zor::base
