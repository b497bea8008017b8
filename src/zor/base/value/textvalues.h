// The text values: narrow (UTF-8) and wide text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zor/base/value/valuetype.h"

namespace zor::base {

// What the two text values share; Derived is the class itself, Text its string type. Conversions to
// the basic types parse the text with the StringConverter parsers (force as their quiet flag, "."
// as decimal character); conversions from them write the text as the basic value classes do and
// never refuse. Text of the other width is converted between UTF-8 and UTF-16.
template <class Derived, class Text>
class TextValue : public ValueType {
 public:
  TextValue() = default;
  explicit TextValue(Text text) : value_(std::move(text)) {}
  TextValue(const TextValue& other) = default;

  ZOR_VALUE_TEXT_READERS
  void fromString(const char* text, bool force) override;
  void fromWString(const char16_t* text, bool force) override;
  // The whole text, NUL units included (converted to UTF-8 for narrow text).
  void fromWholeWString(const WString& text, bool force) override;
  std::int32_t getType() const override;
  ZOR_VALUE_TO_BASIC_OVERRIDES
  std::string& toString(std::string& out) const override;
  WString& toWString(WString& out) const override;
  // A new array with the text as its one element.
  SmartPointer<Array>& toArray(SmartPointer<Array>& out, bool force) const override;
  ZOR_VALUE_FROM_BASIC_OVERRIDES
  // Without force exactly one element of this class; with force element 0 of any type, or the empty
  // text for an empty array.
  void fromArray(const SmartPointer<Array>& array, bool force) override;
  std::unique_ptr<ValueType> copy() const override;
  std::unique_ptr<ValueType> newDerivedValueType() const override;
  // By code units (narrow text as unsigned bytes), a proper prefix first: 0 or +-2.
  std::int32_t compare(const ValueType& other) const override;

 private:
  Text value_;
};

// The narrow text value (type "String").
class StringValue final : public TextValue<StringValue, std::string> {
 public:
  using TextValue::TextValue;
  StringValue() = default;
  StringValue(const StringValue& other) = default;
};

// The wide text value (type "WString").
class WStringValue final : public TextValue<WStringValue, WString> {
 public:
  using TextValue::TextValue;
  WStringValue() = default;
  WStringValue(const WStringValue& other) = default;
};

}  // namespace zor::base
