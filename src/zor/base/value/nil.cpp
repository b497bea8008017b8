/*
 * Implements the nil value, which holds no state. Every conversion out of it yields zero, false,
 * the text "nil" or a one-element array holding a nil, and it ignores force there. Conversions
 * into it change nothing and only check their input. Without force they raise unless the input is
 * zero, the text "nil" or exactly one nil element; with force they accept anything. Copies are
 * plain new Nil objects, and compare reports equality with any value.
 */
#include <cstring>

#include "zor/base/array/array.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

constexpr const char* kFile = "base/nil";

// Only zero goes into a nil without force; a NaN is not zero.
template <class T>
void acceptZero(T value, bool force, const FunctionRecord& function, std::int32_t line) {
  // Example: fromDouble(-0.0) passes because -0.0 compares equal to 0. fromChar('0') raises
  // because the character '0' is not the value 0. fromBool(true) raises, while false passes.
  if (!force && !(value == static_cast<T>(0))) raise(MSG_CanNotConvert, function, CLS_Nil, kFile, line);
}

}  // namespace

void Nil::fromString(const char* text, bool force) {
  // With force the text is not looked at, so even a null pointer is accepted.
  if (force) return;
  // The null test comes first, so compare never sees a null pointer; without force a null text
  // raises.
  if (text == nullptr || StringConverter::compare(text, "nil", false) != 0) {
    raise(MSG_StringDoesNotContainNil, FNC_fromString, CLS_Nil, kFile, 31);
  }
}

void Nil::fromWString(const char16_t* text, bool force) {
  if (force) return;
  if (text == nullptr || StringConverter::compare(text, u"nil", false) != 0) {
    raise(MSG_StringDoesNotContainNil, FNC_fromWString, CLS_Nil, kFile, 38);
  }
}

bool Nil::toBool(bool) const { return false; }
char Nil::toChar(bool) const { return 0; }
std::uint8_t Nil::toUChar(bool) const { return 0; }
char16_t Nil::toWChar(bool) const { return 0; }
std::int16_t Nil::toShort(bool) const { return 0; }
std::uint32_t Nil::toULong(bool) const { return 0; }
std::int32_t Nil::toInt(bool) const { return 0; }
std::uint32_t Nil::toUInt(bool) const { return 0; }
std::int32_t Nil::toLong(bool) const { return 0; }
double Nil::toDouble(bool) const { return 0.0; }
float Nil::toFloat(bool) const { return 0.0f; }

// The same text that fromString accepts without force, so a nil survives a round trip through
// text.
std::string& Nil::toString(std::string& out) const {
  out = "nil";
  return out;
}

WString& Nil::toWString(WString& out) const {
  out = u"nil";
  return out;
}

void Nil::fromBool(bool value, bool force) { acceptZero(value, force, FNC_fromBool, 70); }
void Nil::fromChar(char value, bool force) { acceptZero(value, force, FNC_fromChar, 71); }
void Nil::fromShort(std::int16_t value, bool force) { acceptZero(value, force, FNC_fromShort, 72); }
void Nil::fromULong(std::uint32_t value, bool force) { acceptZero(value, force, FNC_fromULong, 73); }
void Nil::fromInt(std::int32_t value, bool force) { acceptZero(value, force, FNC_fromInt, 74); }
void Nil::fromLong(std::int32_t value, bool force) { acceptZero(value, force, FNC_fromLong, 75); }
void Nil::fromDouble(double value, bool force) { acceptZero(value, force, FNC_fromDouble, 76); }
void Nil::fromFloat(float value, bool force) { acceptZero(value, force, FNC_fromFloat, 77); }
void Nil::fromUChar(std::uint8_t value, bool force) { acceptZero(value, force, FNC_fromUChar, 78); }
void Nil::fromUInt(std::uint32_t value, bool force) { acceptZero(value, force, FNC_fromUInt, 79); }
void Nil::fromWChar(char16_t value, bool force) { acceptZero(value, force, FNC_fromWChar, 80); }

// The array built here has exactly the shape fromArray accepts without force, so a nil survives a
// round trip through an array.
SmartPointer<Array>& Nil::toArray(SmartPointer<Array>& out, bool) const {
  SmartPointer<Array> array(new Array());
  array->addNil(undefinedIid);
  out = std::move(array);
  return out;
}

void Nil::fromArray(const SmartPointer<Array>& array, bool force) {
  const Array& source = *array;
  // The size test runs first, so getType(0) is read only on a one-element array; with force the
  // array is dereferenced but not inspected.
  if (!force && (source.size() != 1 || source.getType(0) != ValueEnum::Nil)) {
    raise(MSG_CanNotConvert, FNC_fromArray, CLS_Nil, kFile, 90);
  }
}

std::unique_ptr<ValueType> Nil::copy() const { return std::make_unique<Nil>(*this); }

std::unique_ptr<ValueType> Nil::newDerivedValueType() const { return std::make_unique<Nil>(); }

// Any other value, of whatever type, compares as equal.
std::int32_t Nil::compare(const ValueType&) const { return 0; }

}  // namespace zor::base
