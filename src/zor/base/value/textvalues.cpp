/*
 * Implements the shared body of the narrow and wide text values as one template, explicitly
 * instantiated at the end for StringValue and WStringValue. isNarrow picks, at compile time,
 * between the std::string and WString paths in each member. Conversions that may fail run inside
 * guarded, which turns a zor::Exception into a Can not convert error that carries the cause and
 * names the right class and file. Macros stamp out the basic conversions: ZOR_TO parses the stored
 * text, and ZOR_FROM writes a value's text through its basic value class.
 */
#include "zor/base/value/textvalues.h"

#include <type_traits>

#include "zor/base/array/array.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/records.h"
#include "zor/cloneable.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

using SC = StringConverter;

template <class Text>
constexpr bool isNarrow = std::is_same_v<Text, std::string>;

template <class Text>
const ClassRecord& classRecord() {
  if constexpr (isNarrow<Text>) {
    return CLS_String;
  } else {
    return CLS_WString;
  }
}

template <class Text>
const char* fileName() {
  return isNarrow<Text> ? "base/string" : "base/wstring";
}

// Runs `action`; a zor::Exception it raises becomes the cause of "Can not convert.".
template <class Text, class Action>
auto guarded(const FunctionRecord& function, std::int32_t line, Action&& action) {
  // Only zor::Exception is caught and wrapped; any other exception passes through unchanged.
  try {
    return action();
  } catch (const Exception& cause) {
    raiseWithContext(cause, MSG_CanNotConvert, function, classRecord<Text>(), fileName<Text>(), line);
  }
}

// The text of a value in the form its basic value class writes.
template <class Text>
Text textOf(const ValueType& value) {
  Text text;
  if constexpr (isNarrow<Text>) {
    value.toString(text);
  } else {
    value.toWString(text);
  }
  return text;
}

// A null text is read as the empty text.
template <class Char>
std::basic_string<Char> textFrom(const Char* text) {
  // Guards the std::basic_string constructor, which must not receive a null pointer.
  return text == nullptr ? std::basic_string<Char>() : std::basic_string<Char>(text);
}

}  // namespace

template <class Derived, class Text>
void TextValue<Derived, Text>::fromString(const char* text, bool) {
  if constexpr (isNarrow<Text>) {
    value_ = textFrom(text);
  } else {
    // Narrow input is converted to UTF-16, and a conversion failure raises Can not convert; narrow
    // storage takes the text unchanged.
    value_ = guarded<Text>(FNC_fromString, 31, [&] { return SC::mbsToWcs(text); });
  }
}

template <class Derived, class Text>
void TextValue<Derived, Text>::fromWString(const char16_t* text, bool) {
  if constexpr (isNarrow<Text>) {
    value_ = guarded<Text>(FNC_fromWString, 40, [&] { return SC::wcsToMbs(text); });
  } else {
    value_ = textFrom(text);
  }
}

template <class Derived, class Text>
void TextValue<Derived, Text>::fromWholeWString(const WString& text, bool) {
  if constexpr (isNarrow<Text>) {
    // Unlike fromWString, the whole WString is used, so embedded NUL units reach the narrow text
    // too.
    value_ = guarded<Text>(FNC_fromWholeWString, 45, [&] { return SC::toString(text); });
  } else {
    value_ = text;
  }
}

template <class Derived, class Text>
std::int32_t TextValue<Derived, Text>::getType() const {
  return isNarrow<Text> ? ValueEnum::String : ValueEnum::WString;
}

// __VA_OPT__ forwards the optional decimal character only to Double and Float. For example,
// ZOR_TO(Double, double, 69, '.') calls stringToDouble(value_, force, '.') for narrow text, and
// passes '.' as char16_t to wstringToDouble for wide text.
#define ZOR_TO(Target, CppType, line, ...)                                                        \
  template <class Derived, class Text>                                                            \
  CppType TextValue<Derived, Text>::to##Target(bool force) const {                                \
    return guarded<Text>(FNC_to##Target, line, [&] {                                              \
      if constexpr (isNarrow<Text>) {                                                             \
        return SC::stringTo##Target(value_, force __VA_OPT__(, ) __VA_ARGS__);                    \
      } else {                                                                                    \
        return SC::wstringTo##Target(value_, force __VA_OPT__(, static_cast<char16_t>(__VA_ARGS__)));               \
      }                                                                                           \
    });                                                                                           \
  }
ZOR_TO(Bool, bool, 60)
ZOR_TO(Char, char, 61)
ZOR_TO(UChar, std::uint8_t, 62)
ZOR_TO(WChar, char16_t, 63)
ZOR_TO(Short, std::int16_t, 64)
ZOR_TO(ULong, std::uint32_t, 65)
ZOR_TO(Int, std::int32_t, 66)
ZOR_TO(UInt, std::uint32_t, 67)
ZOR_TO(Long, std::int32_t, 68)
ZOR_TO(Double, double, 69, '.')
ZOR_TO(Float, float, 70, '.')
#undef ZOR_TO

template <class Derived, class Text>
std::string& TextValue<Derived, Text>::toString(std::string& out) const {
  if constexpr (isNarrow<Text>) {
    out = value_;
  } else {
    out = SC::toString(value_);
  }
  return out;
}

template <class Derived, class Text>
WString& TextValue<Derived, Text>::toWString(WString& out) const {
  if constexpr (isNarrow<Text>) {
    out = SC::toWString(value_);
  } else {
    out = value_;
  }
  return out;
}

// The basic value class of the source writes the text.
#define ZOR_FROM(Source, CppType, ...)                                             \
  template <class Derived, class Text>                                             \
  void TextValue<Derived, Text>::from##Source(CppType value, bool) {               \
    value_ = textOf<Text>(Source(value));                                          \
  }
// For each basic kind, from<Kind>(value) builds a temporary of the class named by that kind and
// stores its text, so the text matches what that value class writes itself.
ZOR_BASIC_KINDS(ZOR_FROM)
#undef ZOR_FROM

template <class Derived, class Text>
SmartPointer<Array>& TextValue<Derived, Text>::toArray(SmartPointer<Array>& out, bool) const {
  SmartPointer<Array> array(new Array());
  if constexpr (std::is_same_v<Text, std::string>) {
    array->addString(value_, undefinedIid);
  } else {
    array->addWString(value_, undefinedIid);
  }
  out = std::move(array);
  return out;
}

template <class Derived, class Text>
void TextValue<Derived, Text>::fromArray(const SmartPointer<Array>& array, bool force) {
  const Array& source = *array;
  // Without force, an array of any other size or element type raises; with force, any array is
  // read.
  if (!force && (source.size() != 1 || source.getType(0) != getType())) {
    raise(MSG_CanNotConvert, FNC_fromArray, classRecord<Text>(), fileName<Text>(), 150);
  }
  // An empty array, possible only with force, clears the text instead of reading element 0.
  if (source.size() == 0) {
    value_.clear();
  } else if constexpr (isNarrow<Text>) {
    value_ = source.getString(0);
  } else {
    value_ = source.getWString(0);
  }
}

template <class Derived, class Text>
std::unique_ptr<ValueType> TextValue<Derived, Text>::copy() const {
  // Constructing Derived rather than TextValue keeps the concrete class, so a StringValue copies
  // to a StringValue.
  return std::make_unique<Derived>(static_cast<const Derived&>(*this));
}

template <class Derived, class Text>
std::unique_ptr<ValueType> TextValue<Derived, Text>::newDerivedValueType() const {
  return std::make_unique<Derived>();
}

template <class Derived, class Text>
std::int32_t TextValue<Derived, Text>::compare(const ValueType& other) const {
  const Derived& that = *downcast<const Derived>(&other);
  // The character traits compare narrow units as unsigned bytes.
  const int order = value_.compare(that.value_);
  if (order == 0) return 0;
  // Example: "ab" against "abc" compares negative because the shorter prefix comes first, giving
  // -2; only the sign survives.
  return order < 0 ? -2 : 2;
}

// The member definitions live in this file, so only these two instantiations exist for other units
// to link against.
template class TextValue<StringValue, std::string>;
template class TextValue<WStringValue, WString>;

}  // namespace zor::base
