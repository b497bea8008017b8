/*
 * Holds the case rule and maps text by it, using the framework's upper- and lower-case converters
 * for wide text and UTF-8. It saves and restores the rule under "characterCase". A changed rule is
 * handed to the owner through onCharacterCaseChanged, which decides what else must follow.
 */
#include "zor/base/parameter/charactercaseproperty.h"

#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/parameter/textunits.h"
#include "zor/stringconverter.h"

namespace zor::base {

namespace {

template <class Text, class Upper, class Lower>
bool apply(std::int32_t rule, Text& text, Upper upper, Lower lower) {
  if (rule == CharacterCaseProperty::Keep) return false;
  // Any rule other than Keep and Upper maps to lower case.
  Text mapped = rule == CharacterCaseProperty::Upper ? upper(text) : lower(text);
  // When mapping changes nothing, for example "ABC" under Upper, the text is left alone and false
  // is returned.
  if (mapped == text) return false;
  text = std::move(mapped);
  return true;
}

}  // namespace

CharacterCaseProperty::~CharacterCaseProperty() = default;

void CharacterCaseProperty::setCharacterCase(std::int32_t mode, const Iid& originator) {
  // Setting the same rule again announces nothing.
  if (mode == characterCase_) return;
  characterCase_ = mode;
  onCharacterCaseChanged(u"characterCase", originator);
}

bool CharacterCaseProperty::applyCharacterCase(WString& text) const {
  return apply(
      characterCase_, text, [](const WString& t) { return StringConverter::toUpper(t); },
      [](const WString& t) { return StringConverter::toLower(t); });
}

bool CharacterCaseProperty::applyCharacterCase(std::string& text) const {
  return apply(characterCase_, text, toUpperUtf8, toLowerUtf8);
}

void CharacterCaseProperty::writeCharacterCase(Array& array) const {
  array.addInt(u"characterCase", characterCase_, undefinedIid);
}

std::int32_t CharacterCaseProperty::readCharacterCase(const Array& array) {
  const std::int32_t rule = array.getInt(u"characterCase", Keep);
  // Values of 3 or more fall back to Keep. A negative value passes through and then maps like
  // Lower.
  return rule >= 3 ? Keep : rule;
}

}  // namespace zor::base
