/*
 * Implements the BasicValue template once for every basic kind. Each kind has a Traits
 * specialisation that supplies its class record, default, text parsing and writing, and a
 * Conversions table of converter functions out of its type. A conversion between kinds picks the
 * target's function from the source kind's table at compile time and runs it inside guarded, which
 * turns a converter's exception into "Can not convert." naming the holding class. For quantified
 * kinds the quantity id travels through toArray, fromArray and compare. The explicit
 * instantiations at the end build each class, so every member defined here must compile for all
 * kinds.
 */
#include "zor/base/value/basicvalues.h"

#include <cmath>

#include "zor/base/array/array.h"
#include "zor/base/records.h"
#include "zor/base/value/valueconverter.h"
#include "zor/cloneable.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

using VC = ValueConverter;
using SC = StringConverter;

// Source lines of the raise sites, the same in every class's file.
namespace line {
constexpr std::int32_t fromString = 40;
// Used by both fromWString and fromWholeWString.
constexpr std::int32_t fromWString = 52;
constexpr std::int32_t toBool = 70;
constexpr std::int32_t toChar = 75;
constexpr std::int32_t toUChar = 80;
constexpr std::int32_t toWChar = 85;
constexpr std::int32_t toShort = 90;
constexpr std::int32_t toULong = 95;
constexpr std::int32_t toInt = 100;
constexpr std::int32_t toLong = 105;
constexpr std::int32_t toUInt = 110;
constexpr std::int32_t toDouble = 115;
constexpr std::int32_t toFloat = 120;
constexpr std::int32_t fromBool = 150;
constexpr std::int32_t fromChar = 155;
constexpr std::int32_t fromShort = 160;
constexpr std::int32_t fromULong = 165;
constexpr std::int32_t fromInt = 170;
constexpr std::int32_t fromLong = 175;
constexpr std::int32_t fromDouble = 180;
constexpr std::int32_t fromFloat = 185;
constexpr std::int32_t fromUChar = 190;
constexpr std::int32_t fromUInt = 195;
constexpr std::int32_t fromWChar = 200;
constexpr std::int32_t fromArray = 230;
}  // namespace line

// The converter's functions out of one source type, the identity for the type itself.
template <class S>
struct Conversions {
  // The Traits tables below initialise these fields by position, in this order: bool, char, uchar,
  // wchar, short, int, long, uint, ulong, float, double. Reordering or adding a field means
  // changing all eleven tables to match.
  bool (*toBool)(S, bool);
  char (*toChar)(S, bool);
  std::uint8_t (*toUChar)(S, bool);
  char16_t (*toWChar)(S, bool);
  std::int16_t (*toShort)(S, bool);
  std::int32_t (*toInt)(S, bool);
  std::int32_t (*toLong)(S, bool);
  std::uint32_t (*toUInt)(S, bool);
  std::uint32_t (*toULong)(S, bool);
  float (*toFloat)(S, bool);
  double (*toDouble)(S, bool);
};

// Fills a kind's own slot in its table, so converting into the same kind returns the value
// unchanged and never refuses.
template <class S>
S same(S value, bool) {
  return value;
}

// Declared only, so a kind without a specialisation fails to compile wherever Traits is used.
template <BasicKind K>
struct Traits;

template <>
struct Traits<BasicKind::Bool> {
  // cls and file name the class in errors raised by its operations; defaultValue is what a new
  // value gets, and what fromArray sets from an empty array under force.
  static constexpr const ClassRecord* cls = &CLS_Bool;
  static constexpr const char* file = "base/bool";
  static constexpr bool defaultValue = false;
  // same<bool> is first because toBool is the first field; each table puts same<T> in its own
  // kind's slot.
  static constexpr Conversions<bool> conversions{
      &same<bool>,        &VC::boolToChar,  &VC::boolToUChar, &VC::boolToWChar,
      &VC::boolToShort,   &VC::boolToInt,   &VC::boolToLong,  &VC::boolToUInt,
      &VC::boolToULong,   &VC::boolToFloat, &VC::boolToDouble};
  // The bool argument receives the force flag of fromString and is passed on as the parser's quiet
  // flag.
  static bool parse(const char* text, bool quiet) { return SC::stringToBool(text, quiet); }
  static bool parse(const char16_t* text, bool quiet) { return SC::wstringToBool(text, quiet); }
  static bool parse(const WString& text, bool quiet) { return SC::wstringToBool(text, quiet); }
  static std::string write(bool value) { return SC::boolToString(value); }
  static WString writeWide(bool value) { return SC::toWString(value); }
};

template <>
struct Traits<BasicKind::Char> {
  static constexpr const ClassRecord* cls = &CLS_Char;
  static constexpr const char* file = "base/char";
  // Char and WChar default to a blank, not to a zero character.
  static constexpr char defaultValue = ' ';
  static constexpr Conversions<char> conversions{
      &VC::charToBool,  &same<char>,      &VC::charToUChar, &VC::charToWChar,
      &VC::charToShort, &VC::charToInt,   &VC::charToLong,  &VC::charToUInt,
      &VC::charToULong, &VC::charToFloat, &VC::charToDouble};
  static char parse(const char* text, bool quiet) { return SC::stringToChar(text, quiet); }
  static char parse(const char16_t* text, bool quiet) { return SC::wstringToChar(text, quiet); }
  static char parse(const WString& text, bool quiet) { return SC::wstringToChar(text, quiet); }
  static std::string write(char value) { return SC::charToString(value); }
  static WString writeWide(char value) { return SC::toWString(value); }
};

template <>
struct Traits<BasicKind::UChar> {
  static constexpr const ClassRecord* cls = &CLS_UChar;
  static constexpr const char* file = "base/uchar";
  static constexpr std::uint8_t defaultValue = 0;
  static constexpr Conversions<std::uint8_t> conversions{
      &VC::ucharToBool,  &VC::ucharToChar,  &same<std::uint8_t>, &VC::ucharToWChar,
      &VC::ucharToShort, &VC::ucharToInt,   &VC::ucharToLong,    &VC::ucharToUInt,
      &VC::ucharToULong, &VC::ucharToFloat, &VC::ucharToDouble};
  static std::uint8_t parse(const char* text, bool quiet) { return SC::stringToUChar(text, quiet); }
  static std::uint8_t parse(const char16_t* text, bool quiet) { return SC::wstringToUChar(text, quiet); }
  static std::uint8_t parse(const WString& text, bool quiet) { return SC::wstringToUChar(text, quiet); }
  static std::string write(std::uint8_t value) { return SC::ucharToString(value); }
  static WString writeWide(std::uint8_t value) { return SC::toWString(value); }
};

template <>
struct Traits<BasicKind::WChar> {
  static constexpr const ClassRecord* cls = &CLS_WChar;
  static constexpr const char* file = "base/wchar";
  static constexpr char16_t defaultValue = u' ';
  static constexpr Conversions<char16_t> conversions{
      &VC::wcharToBool,  &VC::wcharToChar,  &VC::wcharToUChar, &same<char16_t>,
      &VC::wcharToShort, &VC::wcharToInt,   &VC::wcharToLong,  &VC::wcharToUInt,
      &VC::wcharToULong, &VC::wcharToFloat, &VC::wcharToDouble};
  static char16_t parse(const char* text, bool quiet) { return SC::stringToWChar(text, quiet); }
  static char16_t parse(const char16_t* text, bool quiet) { return SC::wstringToWChar(text, quiet); }
  static char16_t parse(const WString& text, bool quiet) { return SC::wstringToWChar(text, quiet); }
  static std::string write(char16_t value) { return SC::toString(value); }
  static WString writeWide(char16_t value) { return SC::toWString(value); }
};

template <>
struct Traits<BasicKind::Short> {
  static constexpr const ClassRecord* cls = &CLS_Short;
  static constexpr const char* file = "base/short";
  static constexpr std::int16_t defaultValue = 0;
  static constexpr Conversions<std::int16_t> conversions{
      &VC::shortToBool,  &VC::shortToChar,  &VC::shortToUChar, &VC::shortToWChar,
      &same<std::int16_t>, &VC::shortToInt, &VC::shortToLong,  &VC::shortToUInt,
      &VC::shortToULong, &VC::shortToFloat, &VC::shortToDouble};
  static std::int16_t parse(const char* text, bool quiet) { return SC::stringToShort(text, quiet); }
  static std::int16_t parse(const char16_t* text, bool quiet) { return SC::wstringToShort(text, quiet); }
  static std::int16_t parse(const WString& text, bool quiet) { return SC::wstringToShort(text, quiet); }
  static std::string write(std::int16_t value) { return SC::shortToString(value); }
  static WString writeWide(std::int16_t value) { return SC::toWString(value); }
};

template <>
struct Traits<BasicKind::Int> {
  static constexpr const ClassRecord* cls = &CLS_Int;
  static constexpr const char* file = "base/int";
  static constexpr std::int32_t defaultValue = 0;
  static constexpr Conversions<std::int32_t> conversions{
      &VC::intToBool,  &VC::intToChar,  &VC::intToUChar, &VC::intToWChar,
      &VC::intToShort, &same<std::int32_t>, &VC::intToLong, &VC::intToUInt,
      &VC::intToULong, &VC::intToFloat, &VC::intToDouble};
  static std::int32_t parse(const char* text, bool quiet) { return SC::stringToInt(text, quiet); }
  static std::int32_t parse(const char16_t* text, bool quiet) { return SC::wstringToInt(text, quiet); }
  static std::int32_t parse(const WString& text, bool quiet) { return SC::wstringToInt(text, quiet); }
  static std::string write(std::int32_t value) { return SC::intToString(value); }
  static WString writeWide(std::int32_t value) { return SC::toWString(value); }
};

template <>
struct Traits<BasicKind::Long> {
  static constexpr const ClassRecord* cls = &CLS_Long;
  static constexpr const char* file = "base/long";
  static constexpr std::int32_t defaultValue = 0;
  static constexpr Conversions<std::int32_t> conversions{
      &VC::longToBool,  &VC::longToChar, &VC::longToUChar, &VC::longToWChar,
      &VC::longToShort, &VC::longToInt,  &same<std::int32_t>, &VC::longToUInt,
      &VC::longToULong, &VC::longToFloat, &VC::longToDouble};
  static std::int32_t parse(const char* text, bool quiet) { return SC::stringToLong(text, quiet); }
  static std::int32_t parse(const char16_t* text, bool quiet) { return SC::wstringToLong(text, quiet); }
  static std::int32_t parse(const WString& text, bool quiet) { return SC::wstringToLong(text, quiet); }
  static std::string write(std::int32_t value) { return SC::longToString(value); }
  static WString writeWide(std::int32_t value) { return SC::toWString(value); }
};

template <>
struct Traits<BasicKind::UInt> {
  static constexpr const ClassRecord* cls = &CLS_UInt;
  static constexpr const char* file = "base/uint";
  static constexpr std::uint32_t defaultValue = 0;
  static constexpr Conversions<std::uint32_t> conversions{
      &VC::uintToBool,  &VC::uintToChar, &VC::uintToUChar, &VC::uintToWChar,
      &VC::uintToShort, &VC::uintToInt,  &VC::uintToLong,  &same<std::uint32_t>,
      &VC::uintToULong, &VC::uintToFloat, &VC::uintToDouble};
  static std::uint32_t parse(const char* text, bool quiet) { return SC::stringToUInt(text, quiet); }
  static std::uint32_t parse(const char16_t* text, bool quiet) { return SC::wstringToUInt(text, quiet); }
  static std::uint32_t parse(const WString& text, bool quiet) { return SC::wstringToUInt(text, quiet); }
  static std::string write(std::uint32_t value) { return SC::uintToString(value); }
  static WString writeWide(std::uint32_t value) { return SC::toWString(value); }
};

template <>
struct Traits<BasicKind::ULong> {
  static constexpr const ClassRecord* cls = &CLS_ULong;
  static constexpr const char* file = "base/ulong";
  static constexpr std::uint32_t defaultValue = 0;
  static constexpr Conversions<std::uint32_t> conversions{
      &VC::ulongToBool,  &VC::ulongToChar, &VC::ulongToUChar, &VC::ulongToWChar,
      &VC::ulongToShort, &VC::ulongToInt,  &VC::ulongToLong,  &VC::ulongToUInt,
      &same<std::uint32_t>, &VC::ulongToFloat, &VC::ulongToDouble};
  static std::uint32_t parse(const char* text, bool quiet) { return SC::stringToULong(text, quiet); }
  static std::uint32_t parse(const char16_t* text, bool quiet) { return SC::wstringToULong(text, quiet); }
  static std::uint32_t parse(const WString& text, bool quiet) { return SC::wstringToULong(text, quiet); }
  static std::string write(std::uint32_t value) { return SC::ulongToString(value); }
  static WString writeWide(std::uint32_t value) { return SC::toWString(value); }
};

template <>
struct Traits<BasicKind::Float> {
  static constexpr const ClassRecord* cls = &CLS_Float;
  static constexpr const char* file = "base/float";
  static constexpr float defaultValue = 0.0f;
  static constexpr Conversions<float> conversions{
      &VC::floatToBool,  &VC::floatToChar, &VC::floatToUChar, &VC::floatToWChar,
      &VC::floatToShort, &VC::floatToInt,  &VC::floatToLong,  &VC::floatToUInt,
      &VC::floatToULong, &same<float>,     &VC::floatToDouble};
  // Float and double are parsed and written with '.' always passed as the decimal separator.
  static float parse(const char* text, bool quiet) { return SC::stringToFloat(text, quiet, '.'); }
  static float parse(const char16_t* text, bool quiet) { return SC::wstringToFloat(text, quiet, u'.'); }
  static float parse(const WString& text, bool quiet) { return SC::wstringToFloat(text, quiet, u'.'); }
  static std::string write(float value) { return SC::floatToString(value, '.'); }
  static WString writeWide(float value) { return SC::toWString(value, u'.'); }
};

template <>
struct Traits<BasicKind::Double> {
  static constexpr const ClassRecord* cls = &CLS_Double;
  static constexpr const char* file = "base/double";
  static constexpr double defaultValue = 0.0;
  static constexpr Conversions<double> conversions{
      &VC::doubleToBool,  &VC::doubleToChar, &VC::doubleToUChar, &VC::doubleToWChar,
      &VC::doubleToShort, &VC::doubleToInt,  &VC::doubleToLong,  &VC::doubleToUInt,
      &VC::doubleToULong, &VC::doubleToFloat, &same<double>};
  static double parse(const char* text, bool quiet) { return SC::stringToDouble(text, quiet, '.'); }
  static double parse(const char16_t* text, bool quiet) { return SC::wstringToDouble(text, quiet, u'.'); }
  static double parse(const WString& text, bool quiet) { return SC::wstringToDouble(text, quiet, u'.'); }
  static std::string write(double value) { return SC::doubleToString(value, 40, '.'); }
  static WString writeWide(double value) { return SC::toWString(value, u'.'); }
};

// The conversion from kind K's type into kind To's.
template <BasicKind To, class S>
constexpr auto pick(const Conversions<S>& c) {
  // One branch survives for each kind, which fixes the deduced return type as that field's
  // function pointer type.
  if constexpr (To == BasicKind::Bool) return c.toBool;
  if constexpr (To == BasicKind::Char) return c.toChar;
  if constexpr (To == BasicKind::UChar) return c.toUChar;
  if constexpr (To == BasicKind::WChar) return c.toWChar;
  if constexpr (To == BasicKind::Short) return c.toShort;
  if constexpr (To == BasicKind::Int) return c.toInt;
  if constexpr (To == BasicKind::Long) return c.toLong;
  if constexpr (To == BasicKind::UInt) return c.toUInt;
  if constexpr (To == BasicKind::ULong) return c.toULong;
  if constexpr (To == BasicKind::Float) return c.toFloat;
  if constexpr (To == BasicKind::Double) return c.toDouble;
}

// Runs `action`; a zor::Exception it raises becomes the cause of "Can not convert." raised by the
// class's own operation.
template <BasicKind K, class Action>
auto guarded(const FunctionRecord& function, std::int32_t line, Action&& action) {
  try {
    // The lambda's result is returned as it is; only zor::Exception is caught, so other exceptions
    // pass through.
    return action();
  } catch (const Exception& cause) {
    // The error carries kind K's class record and file, the operation's function record and line,
    // and keeps the converter's exception as its cause.
    raiseWithContext(cause, MSG_CanNotConvert, function, *Traits<K>::cls, Traits<K>::file, line);
  }
}

// value of kind From converted into kind To; a refusal names the operation of kind Holder's class.
template <BasicKind Holder, BasicKind From, BasicKind To, class V>
auto convert(V value, bool force, const FunctionRecord& function, std::int32_t line) {
  // Chosen at compile time from the source kind's table. With Holder Double, From Int and To
  // Double (fromInt on a double value) it is VC::intToDouble, and a refusal reports CLS_Double.
  constexpr auto conversion = pick<To>(Traits<From>::conversions);
  // The lambda captures by reference, which holds because guarded runs it before convert returns.
  return guarded<Holder>(function, line, [&] { return conversion(value, force); });
}

// The array's typed read of kind K.
template <BasicKind K>
auto readElement(const Array& array, std::uint32_t index) {
  // The read counterpart of pick: one branch survives per kind and chooses the array's typed
  // getter.
  if constexpr (K == BasicKind::Bool) return array.getBool(index);
  if constexpr (K == BasicKind::Char) return array.getChar(index);
  if constexpr (K == BasicKind::UChar) return array.getUChar(index);
  if constexpr (K == BasicKind::WChar) return array.getWChar(index);
  if constexpr (K == BasicKind::Short) return array.getShort(index);
  if constexpr (K == BasicKind::Int) return array.getInt(index);
  if constexpr (K == BasicKind::Long) return array.getLong(index);
  if constexpr (K == BasicKind::UInt) return array.getUInt(index);
  if constexpr (K == BasicKind::ULong) return array.getULong(index);
  if constexpr (K == BasicKind::Float) return array.getFloat(index);
  if constexpr (K == BasicKind::Double) return array.getDouble(index);
}

// -1, 0 or +1 with NaN after every number and equal to NaN.
template <class T>
int order(T a, T b) {
  // NaN is handled first because every comparison with NaN is false; without this, two NaNs would
  // reach the a < b test and give +1 in both directions.
  if constexpr (std::is_floating_point_v<T>) {
    const bool aNaN = std::isnan(a);
    const bool bNaN = std::isnan(b);
    // Example: order(NaN, 1.0) is 1, order(1.0, NaN) is -1 and order(NaN, NaN) is 0.
    if (aNaN || bNaN) return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);
  }
  if (a == b) return 0;
  return a < b ? -1 : 1;
}

// Characters are ordered as the numbers they stand for: char signed, wchar unsigned.
template <class T>
auto asNumber(T value) {
  if constexpr (std::is_same_v<T, char>) {
    // A char with the high bit set compares as negative, whatever the platform's char signedness;
    // char16_t becomes uint16_t, so every code unit orders as a non-negative number.
    return static_cast<std::int8_t>(value);
  } else if constexpr (std::is_same_v<T, char16_t>) {
    return static_cast<std::uint16_t>(value);
  } else {
    return value;
  }
}

}  // namespace

// --- BasicValue ------------------------------------------------------------------------------------

template <class Derived, BasicKind K>
BasicValue<Derived, K>::BasicValue() : value_(Traits<K>::defaultValue) {}

template <class Derived, BasicKind K>
void BasicValue<Derived, K>::fromString(const char* text, bool force) {
  // The assignment happens only after the parse returns normally; a zor::Exception from the parser
  // is rewrapped as "Can not convert." from fromString.
  value_ = guarded<K>(FNC_fromString, line::fromString, [&] { return Traits<K>::parse(text, force); });
}

template <class Derived, BasicKind K>
void BasicValue<Derived, K>::fromWString(const char16_t* text, bool force) {
  value_ = guarded<K>(FNC_fromWString, line::fromWString, [&] { return Traits<K>::parse(text, force); });
}

template <class Derived, BasicKind K>
void BasicValue<Derived, K>::fromWholeWString(const WString& text, bool force) {
  // Uses the WString parse overload on the whole text and reports under fromWString's line
  // constant.
  value_ = guarded<K>(FNC_fromWholeWString, line::fromWString, [&] { return Traits<K>::parse(text, force); });
}

// Expanded once per basic kind by ZOR_BASIC_KINDS. toInt on a Short value calls convert<Short,
// Short, Int>, which is VC::shortToInt. The from-conversions below swap the roles: fromDouble on
// an Int value uses VC::doubleToInt and reports CLS_Int.
#define ZOR_TO(Target, CppType, ...)                                                             \
  template <class Derived, BasicKind K>                                                          \
  CppType BasicValue<Derived, K>::to##Target(bool force) const {                                 \
    return convert<K, K, BasicKind::Target>(value_, force, FNC_to##Target, line::to##Target);    \
  }
ZOR_BASIC_KINDS(ZOR_TO)
#undef ZOR_TO

#define ZOR_FROM(Source, CppType, ...)                                                               \
  template <class Derived, BasicKind K>                                                              \
  void BasicValue<Derived, K>::from##Source(CppType value, bool force) {                             \
    value_ = convert<K, BasicKind::Source, K>(value, force, FNC_from##Source, line::from##Source);   \
  }
ZOR_BASIC_KINDS(ZOR_FROM)
#undef ZOR_FROM

template <class Derived, BasicKind K>
std::string& BasicValue<Derived, K>::toString(std::string& out) const {
  // Writing never refuses, so no guarded wrapper is used.
  out = Traits<K>::write(value_);
  return out;
}

template <class Derived, BasicKind K>
WString& BasicValue<Derived, K>::toWString(WString& out) const {
  // Every kind writes wide text through an SC::toWString overload chosen by the value's type;
  // float and double also pass '.'.
  out = Traits<K>::writeWide(value_);
  return out;
}

template <class Derived, BasicKind K>
SmartPointer<Array>& BasicValue<Derived, K>::toArray(SmartPointer<Array>& out, bool) const {
  // Always a new array holding one element, so changing the result never affects this value.
  SmartPointer<Array> array(new Array());
  // The typed add of the class; a number then takes its quantity id along.
  array->add(std::make_unique<Derived>(value_), undefinedIid);
  // For quantified kinds, element 0 also gets this value's quantity id, so fromArray on the result
  // restores both.
  if constexpr (quantified) array->setQuantityId(0, this->getQuantityId(), undefinedIid);
  out = std::move(array);
  return out;
}

template <class Derived, BasicKind K>
void BasicValue<Derived, K>::fromArray(const SmartPointer<Array>& array, bool force) {
  const Array& source = *array;
  // Same rule as ArrayValue's readers: without force the array needs exactly one element of this
  // class's type id, else "Can not convert."; force skips both checks.
  if (!force && (source.size() != 1 || source.getType(0) != typeId)) {
    raise(MSG_CanNotConvert, FNC_fromArray, *Traits<K>::cls, Traits<K>::file, line::fromArray);
  }
  // Without force this is reached only for a size of 1. Under force an empty array resets the
  // value to the kind's default and, for quantified kinds, the quantity id to 0.
  if (source.size() == 0) {
    value_ = Traits<K>::defaultValue;
    if constexpr (quantified) this->setQuantityId(0);
    return;
  }
  // Under force, a longer array or one of another type is still read at element 0 through the
  // array's getter for this kind.
  value_ = readElement<K>(source, 0);
  if constexpr (quantified) this->setQuantityId(source.getQuantityId(0));
}

template <class Derived, BasicKind K>
std::unique_ptr<ValueType> BasicValue<Derived, K>::copy() const {
  // Goes through Derived's copy constructor, so the copy has the dynamic class Derived.
  return std::make_unique<Derived>(static_cast<const Derived&>(*this));
}

template <class Derived, BasicKind K>
std::unique_ptr<ValueType> BasicValue<Derived, K>::newDerivedValueType() const {
  return std::make_unique<Derived>();
}

template <class Derived, BasicKind K>
std::int32_t BasicValue<Derived, K>::compare(const ValueType& other) const {
  const Derived& that = *downcast<const Derived>(&other);
  if constexpr (quantified) {
    // For quantified kinds a differing quantity decides first; only equal quantities go on to
    // compare values.
    if (const std::int32_t byQuantity = this->compareQuantity(that); byQuantity != 0) return byQuantity;
  }
  if constexpr (K == BasicKind::Bool) {
    if (value_ == that.value_) return 0;
    // false orders before true: true against false gives 2, false against true gives -2.
    return value_ ? 2 : -2;
  } else {
    // Other kinds give -2, 0 or 2. For doubles, 1.5 against NaN gives 2 * -1 = -2; for chars, a
    // negative char orders before a positive one.
    return 2 * order(asNumber(value_), asNumber(that.value_));
  }
}

// Instantiates BasicValue for every kind in ZOR_BASIC_KINDS, with the class of the same name as
// Derived; the members are defined only in this file, so other files depend on these
// instantiations.
#define ZOR_INSTANTIATE(Kind, ...) template class BasicValue<Kind, BasicKind::Kind>;
ZOR_BASIC_KINDS(ZOR_INSTANTIATE)
#undef ZOR_INSTANTIATE

}  // namespace zor::base
