// The typed reads of Array, all made from one rule.
#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/records.h"
#include "zor/base/record/reference.h"

namespace zor::base {

namespace {

// One trait per requested type: its type id, the record that names the read, and the value's
// conversion to it.
#define ZOR_ARRAY_NUMBER_READ(Name, Result, Parameter)                                              \
  struct Read##Name {                                                                               \
    using Type = Result;                                                                            \
    static constexpr std::int32_t typeId = ValueEnum::Name;                                         \
    static const FunctionRecord& function() { return FNC_get##Name; }                               \
    static Type convert(const ValueType& value, bool force) { return value.to##Name(force); }       \
  };
ZOR_ARRAY_NUMBER_READ(Bool, bool, bool)
ZOR_ARRAY_NUMBER_READ(Char, char, char)
ZOR_ARRAY_NUMBER_READ(Double, double, double)
ZOR_ARRAY_NUMBER_READ(Float, float, float)
ZOR_ARRAY_NUMBER_READ(Int, std::int32_t, std::int32_t)
ZOR_ARRAY_NUMBER_READ(Long, std::int32_t, std::int32_t)
ZOR_ARRAY_NUMBER_READ(Short, std::int16_t, std::int16_t)
ZOR_ARRAY_NUMBER_READ(UChar, std::uint8_t, std::uint8_t)
ZOR_ARRAY_NUMBER_READ(UInt, std::uint32_t, std::uint32_t)
ZOR_ARRAY_NUMBER_READ(ULong, std::uint32_t, std::uint32_t)
ZOR_ARRAY_NUMBER_READ(WChar, char16_t, char16_t)
#undef ZOR_ARRAY_NUMBER_READ

// Texts take no force: every value with a text converts in Default and Force mode.
struct ReadString {
  using Type = std::string;
  static constexpr std::int32_t typeId = ValueEnum::String;
  static const FunctionRecord& function() { return FNC_getString; }
  static Type convert(const ValueType& value, bool) {
    Type text;
    value.toString(text);
    return text;
  }
};

struct ReadWString {
  using Type = WString;
  static constexpr std::int32_t typeId = ValueEnum::WString;
  static const FunctionRecord& function() { return FNC_getWString; }
  static Type convert(const ValueType& value, bool) {
    Type text;
    value.toWString(text);
    return text;
  }
};

// Arrays are always converted without force.
struct ReadArray {
  using Type = SmartPointer<Array>;
  static constexpr std::int32_t typeId = ValueEnum::Array;
  static const FunctionRecord& function() { return FNC_getArray; }
  static Type convert(const ValueType& value, bool) {
    Type array;
    value.toArray(array, false);
    return array;
  }
};

// The type a strict read compares. A reference value stands for the type its reference designates.
std::int32_t strictTypeId(const ValueType& value) {
  const std::int32_t type = value.getType();
  return type == ValueEnum::Reference ? value.getReference()->getTypeInfo().getType() : type;
}

// The typed read of a value: Strict mode wants the requested type; the conversion runs with force in
// Force mode. A failure of the lookup or the conversion is raised as an ArrayException without a
// reason of its own, caused by the failure.
template <class Read>
typename Read::Type readValue(const ValueType& value, std::int32_t mode) {
  if (mode == Array::Strict) {
    std::int32_t type = 0;
    try {
      type = strictTypeId(value);
    } catch (const Exception& failure) {
      raiseArrayException(failure, nullptr, Read::function());
    }
    if (type != Read::typeId) raiseArrayException(MSG_IncompatibleTypes, Read::function());
  }
  try {
    return Read::convert(value, mode == Array::Force);
  } catch (const Exception& failure) {
    raiseArrayException(failure, nullptr, Read::function());
  }
}

}  // namespace

#define ZOR_ARRAY_DEFINE_READ_AT(Name, Result, Parameter)                                           \
  Result Array::get##Name(std::uint32_t index) const {                                              \
    return readValue<Read##Name>(*elementAt(index, Read##Name::function())->getValue(), typeConversionMode_); \
  }
#define ZOR_ARRAY_DEFINE_READ_ID(Name, Result, Parameter)                                           \
  Result Array::get##Name(const WString& id) const {                                                \
    return readValue<Read##Name>(*lookup(id, &Read##Name::function())->getValue(), typeConversionMode_); \
  }
#define ZOR_ARRAY_DEFINE_READ_DEFAULT(Name, Result, Parameter)                                      \
  Result Array::get##Name(const WString& id, Parameter defaultValue) const {                        \
    const ArrayElement* element = lookup(id, nullptr);                                              \
    if (element == nullptr) return defaultValue;                                                    \
    return readValue<Read##Name>(*element->getValue(), typeConversionMode_);                        \
  }
#define ZOR_ARRAY_DEFINE_READ_OUT(Name, Result, Parameter)                                          \
  Result Array::get##Name(const WString& id, Result& out, Parameter defaultValue) const {           \
    out = get##Name(id, defaultValue);                                                              \
    return out;                                                                                     \
  }
ZOR_ARRAY_READS_BY_INDEX(ZOR_ARRAY_DEFINE_READ_AT)
ZOR_ARRAY_READS_BY_ID(ZOR_ARRAY_DEFINE_READ_ID)
ZOR_ARRAY_READS_WITH_DEFAULT(ZOR_ARRAY_DEFINE_READ_DEFAULT)
ZOR_ARRAY_READS_WITH_OUT(ZOR_ARRAY_DEFINE_READ_OUT)
#undef ZOR_ARRAY_DEFINE_READ_AT
#undef ZOR_ARRAY_DEFINE_READ_ID
#undef ZOR_ARRAY_DEFINE_READ_DEFAULT
#undef ZOR_ARRAY_DEFINE_READ_OUT

const std::string& Array::getString(const WString& id, std::string* out) const {
  *out = getString(id);
  return *out;
}

const WString& Array::getWString(const WString& id, WString* out) const {
  *out = getWString(id);
  return *out;
}

}  // namespace zor::base
