/*
 * Formats and parses the edit text of integer parameters and stores their settings.
 * IntegerNumberParameter keeps the format and the padding and does all text work in 64-bit
 * integers. A Shape tells it the concrete type's sign, hex width, range and decimal reader. The
 * template adds bounds: it turns stored values into text through formatInteger, checks parsed text
 * against the bounds, and writes values into an Array through its Kind's accessors. Units convert
 * both ways: stored values are converted to the shown unit for text, and read text is converted
 * back to the default unit.
 */
#include "zor/base/parameter/integernumberparameter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/records.h"
#include "zor/base/unit/unitmanager.h"
#include "zor/exception.h"
#include "zor/records.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/integernumberparameter";

// A unit conversion result this close to an integer is that integer: conversions between units are
// not exact, and 85 in must not become 2158.9999999999995 mm and be cut to 2158.
constexpr double integralTolerance = 1e-9;

// Rounds to the nearest integer when within tolerance, otherwise truncates toward zero. For
// example, 2.5 gives 2 and -2.7 gives -2.
double integral(double value) {
  const double nearest = std::round(value);
  return std::fabs(value - nearest) <= integralTolerance ? nearest : std::trunc(value);
}

// Only the codes 1, 2 and 3 count as hexadecimal, so any unknown format falls through to decimal.
bool isHexadecimal(std::int32_t format) {
  return format == IntegerNumberParameter::Hexadecimal || format == IntegerNumberParameter::HexadecimalWithSuffix ||
         format == IntegerNumberParameter::HexadecimalWithPrefix;
}

// The size test comes first so that the compare offset cannot wrap around. An empty end always
// matches.
bool endsWith(const WString& text, const WString& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// --- IntegerNumberParameter ------------------------------------------------------------------------------

IntegerNumberParameter::IntegerNumberParameter(const WString& identifier, const WString& name, bool editable,
                                               bool visible, const WString& description, const WString& help,
                                               const WString& owner, SmartPointer<Unit> unit, std::int32_t format,
                                               std::unique_ptr<ValueType> defaultValue, SmartPointer<Array> valueList)
    : NumberParameter(identifier, name, editable, visible, description, help, owner, std::move(unit),
                      std::move(defaultValue), std::move(valueList)),
      format_(format) {}

// Announces the change on every call, even when the padding is unchanged.
void IntegerNumberParameter::setPadding(bool head, char16_t character, std::int32_t length, const Iid& originator) {
  padding_ = Padding{head, character, length};
  notifyChange(originator, u"padding");
}

// The subtraction is done in 64 bits so that a short length or a long text gives a negative count
// instead of wrapping. For example, length 6, extraLength 2 and text "FF" give 2 fill characters.
// A negative stored length never pads.
void IntegerNumberParameter::applyPadding(WString& text, std::uint32_t extraLength) const {
  const std::int64_t missing =
      std::int64_t{padding_.length} - std::int64_t{extraLength} - static_cast<std::int64_t>(text.size());
  if (missing <= 0) return;
  const WString fill(static_cast<std::size_t>(missing), padding_.character);
  text = padding_.head ? fill + text : text + fill;
}

// The code is checked first, so the text and record are left untouched when it raises.
void IntegerNumberParameter::getValidationFormatMessage(std::int32_t code, WString& text,
                                                        ValidationMessageRecord& record, const ClassRecord& cls) {
  if (code != WrongFormat) raise(MSG_InvalidArgument, FNC_getValidationFormatMessage, cls, kFile, 321);
  text = u"The format of the specified value is invalid.";
  record = parameterMessageRecord;
}

WString IntegerNumberParameter::formatInteger(std::int64_t value, const Shape& shape, std::int32_t format,
                                              bool withUnit, bool pad) const {
  // The value is converted to the shown unit and snapped by integral. It is then clamped to the
  // type's range before the cast, so for a Short a shown 40000 becomes 32767.
  const SmartPointer<Unit> unit = getUnit();
  if (unit.isValid()) {
    const double shown = integral(convertFromDefault(static_cast<double>(value), *unit));
    value = static_cast<std::int64_t>(
        std::clamp(shown, static_cast<double>(shape.lowest), static_cast<double>(shape.highest)));
  }
  WString digits;
  if (isHexadecimal(format)) {
    // The mask keeps the type's width, with 4 bits per digit: a Short gets 0xFFFF, so -1 shows as
    // "FFFF". The later cast to 32 bits loses nothing, because at most 8 digits are kept.
    const std::uint64_t mask = (std::uint64_t{1} << (4 * shape.hexDigits)) - 1;
    digits = StringConverter::uintToHexWString(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) & mask),
                                               true, 0);
  } else if (shape.isSigned) {
    // Every shape's range fits 32 bits, so these casts keep the value.
    digits = StringConverter::toWString(static_cast<std::int32_t>(value));
  } else {
    digits = StringConverter::toWString(static_cast<std::uint32_t>(value));
  }
  if (pad) applyPadding(digits, 0);
  WString text = format == HexadecimalWithPrefix   ? u"0x" + digits
                 : format == HexadecimalWithSuffix ? digits + u"H"
                                                   : digits;
  // The translated symbol comes after any "0x" or "H" and after the padding, so the padding never
  // counts it.
  if (withUnit && unit.isValid()) text += translate(unit->getSymbol(true));
  return text;
}

std::int32_t IntegerNumberParameter::parseInteger(const WString& text, const Shape& shape, std::int32_t format,
                                                  bool stripUnit, std::int64_t& value) const {
  const SmartPointer<Unit> unit = getUnit();
  WString trimmed = StringConverter::trim(text, true, true, u' ');
  if (stripUnit && unit.isValid()) {
    const WString symbol = translate(unit->getSymbol(true));
    // The symbol is removed only when the text ends with it.
    if (endsWith(trimmed, symbol)) trimmed.resize(trimmed.size() - symbol.size());
  }
  std::int64_t read = 0;
  if (isHexadecimal(format)) {
    WString digits = trimmed;
    // Only one marker is removed. If the text has both, the "0x" goes and the "H" stays for the
    // hex reader.
    if (digits.starts_with(u"0x")) {
      digits.erase(0, 2);
    } else if (digits.ends_with(u'H')) {
      digits.pop_back();
    }
    // Cut to the width of the type: a signed type reads its two's complement.
    const std::int32_t bits = 4 * shape.hexDigits;
    // For a Short, bits is 16. "FFFF" reads 65535, the top bit is set, and 65535 - 65536 gives -1.
    // For a UChar, "1FF" is masked to 255 and stays 255.
    const std::uint64_t low = StringConverter::hexToUInt64(digits) & ((std::uint64_t{1} << bits) - 1);
    read = static_cast<std::int64_t>(low);
    if (shape.isSigned && (low >> (bits - 1)) != 0) read -= std::int64_t{1} << bits;
  } else {
    try {
      read = shape.readDecimal(trimmed);
    } catch (const Exception& failure) {
      // Failures are told apart by the identity of the message record the exception carries.
      if (failure.getReason() == &MSG_NumberTooBig) return TooBig;
      if (failure.getReason() == &MSG_NumberTooSmall) return TooSmall;
      return WrongFormat;
    }
  }
  // The converted value is checked against the type's range before the cast, so the cast cannot
  // overflow. Bounds are not checked here; the callers check them.
  if (unit.isValid()) {
    const double stored = integral(UnitManager::convertToDefault(static_cast<double>(read), *unit));
    if (stored > static_cast<double>(shape.highest)) return TooBig;
    if (stored < static_cast<double>(shape.lowest)) return TooSmall;
    read = static_cast<std::int64_t>(stored);
  }
  // The output is written only on success, so callers keep their old value for any other code.
  value = read;
  return Valid;
}

// Keys are written in a fixed order: the base keys first, then "format", then the "padding"
// sub-array. All are added with undefinedIid as originator.
void IntegerNumberParameter::write(Array& array) {
  NumberParameter::write(array);
  array.addInt(u"format", format_, undefinedIid);
  SmartPointer<Array> padding(new Array());
  padding->addBool(u"head", padding_.head, undefinedIid);
  padding->addWChar(u"character", padding_.character, undefinedIid);
  padding->addInt(u"length", padding_.length, undefinedIid);
  array.addArray(u"padding", padding, undefinedIid);
}

// All of this class's keys are read before anything is assigned. The base read runs without
// notification, so the read is announced at most once, at the end.
void IntegerNumberParameter::read(Array& array, bool notify) {
  const std::int32_t format = array.getInt(u"format", Decimal);
  Padding padding;
  if (array.contains(u"padding")) {
    const SmartPointer<Array> stored = array.getArray(u"padding");
    padding.head = stored->getBool(u"head", padding.head);
    padding.character = stored->getWChar(u"character", padding.character);
    // A stored length beyond any text that fills an edit field is cut, so that stored data can not
    // make formatting ask for gigabytes.
    padding.length = std::min(stored->getInt(u"length", padding.length), maximumPaddingLength);
  }
  NumberParameter::read(array, false);
  format_ = format;
  padding_ = padding;
  if (notify) notifyChange(undefinedIid, WString());
}

// --- The value types -----------------------------------------------------------------------------------

namespace detail {

// Each generated Kind forwards to the Array, ValueType or StringConverter accessor whose name
// contains Name. readDecimal widens its result to 64 bits to fit the Shape's reader pointer.
#define ZOR_DEFINE_INTEGER_PARAMETER_KIND(Name, CppType, Digits)                                                    \
  Name##Kind::Type Name##Kind::fromValue(const ValueType& value) { return value.to##Name(false); }                  \
  Name##Kind::Type Name##Kind::get(const Array& values, std::uint32_t index) { return values.get##Name(index); }    \
  Name##Kind::Type Name##Kind::get(const Array& values, const WString& id, Type defaultValue) {                     \
    return values.get##Name(id, defaultValue);                                                                      \
  }                                                                                                                 \
  void Name##Kind::add(Array& values, const WString& id, Type value) { values.add##Name(id, value, undefinedIid); } \
  void Name##Kind::set(Array& values, std::uint32_t index, Type value, const Iid& originator) {                     \
    values.set##Name(index, value, originator);                                                                     \
  }                                                                                                                 \
  void Name##Kind::set(Array& values, std::uint32_t index, Type value, const SmartPointer<Unit>& unit,              \
                       const Iid& originator) {                                                                     \
    values.set##Name(index, value, unit, originator);                                                               \
  }                                                                                                                 \
  std::int64_t Name##Kind::readDecimal(const WString& text) { return StringConverter::wstringTo##Name(text, false); }
// Expands once for each kind in the list, giving the definitions of the structs declared in the
// header.
ZOR_INTEGER_PARAMETER_KINDS(ZOR_DEFINE_INTEGER_PARAMETER_KIND)
#undef ZOR_DEFINE_INTEGER_PARAMETER_KIND

}  // namespace detail

// --- IntegerParameterTmpl ------------------------------------------------------------------------------

template <class Derived, class Kind>
IntegerParameterTmpl<Derived, Kind>::IntegerParameterTmpl()
    : IntegerParameterTmpl(WString(), WString(), true, true, WString(), WString(), WString(), SmartPointer<Unit>(),
                           Decimal, 0, lowest, highest) {}

// The unit is copied into the base rather than moved, because the same argument list also reads it
// for the quantity id, and the order in which arguments are evaluated is unspecified.
template <class Derived, class Kind>
IntegerParameterTmpl<Derived, Kind>::IntegerParameterTmpl(const WString& identifier, const WString& name, bool editable,
                                                          bool visible, const WString& description, const WString& help,
                                                          const WString& owner, SmartPointer<Unit> unit,
                                                          std::int32_t format, Type defaultValue, Type minimum,
                                                          Type maximum, SmartPointer<Array> valueList)
    : IntegerNumberParameter(
          identifier, name, editable, visible, description, help, owner, unit, format,
          std::make_unique<typename Kind::Value>(defaultValue, unit.isValid() ? unit->getQuantityId() : QuantityId{0}),
          std::move(valueList)),
      minimum_(minimum),
      maximum_(maximum) {}

template <class Derived, class Kind>
WString IntegerParameterTmpl<Derived, Kind>::formatValue(const ValueType& value, std::int32_t format, bool withUnit,
                                                         bool pad) const {
  // The Kind turns the ValueType into the C++ type, which widens to 64 bits for formatInteger.
  return formatInteger(Kind::fromValue(value), shape, format, withUnit, pad);
}

// parseInteger already keeps the value within the type, so the cast is exact. The value is
// assigned before the range check, so a TooSmall or TooBig result still leaves the out-of-bound
// value in the output.
template <class Derived, class Kind>
std::int32_t IntegerParameterTmpl<Derived, Kind>::parseChecked(const WString& text, Type& value, std::int32_t format,
                                                               bool stripUnit) const {
  std::int64_t read = 0;
  const std::int32_t code = parseInteger(text, shape, format, stripUnit, read);
  if (code != Valid) return code;
  value = static_cast<Type>(read);
  return checkRange(value, minimum_, maximum_);
}

template <class Derived, class Kind>
std::int32_t IntegerParameterTmpl<Derived, Kind>::checkRange(Type value, Type minimum, Type maximum) {
  if (value < minimum) return TooSmall;
  if (value > maximum) return TooBig;
  return Valid;
}

template <class Derived, class Kind>
WString IntegerParameterTmpl<Derived, Kind>::editValueToWString(Array& values, std::uint32_t index) {
  // Edit text always uses the parameter's own format, with the unit symbol and the padding.
  return formatInteger(Kind::get(values, index), shape, getFormat(), true, true);
}

template <class Derived, class Kind>
std::int32_t IntegerParameterTmpl<Derived, Kind>::validateEditValue(const WString& text) {
  // Only the code matters here; the parsed value is discarded.
  Type scratch{};
  return parseChecked(text, scratch, getFormat(), true);
}

template <class Derived, class Kind>
void IntegerParameterTmpl<Derived, Kind>::getEditValueValidationMessage(std::int32_t code, WString& text,
                                                                        ValidationMessageRecord& record) {
  if (code == WrongFormat) {
    getValidationFormatMessage(code, text, record, *Kind::cls);
    return;
  }
  // A bound is formatted the same way as the edit text, with its unit, format and padding, so the
  // message matches what the user types. A bound equal to the type's limit gives empty text. For a
  // UChar with minimum 0, for example, only the maximum is shown.
  const auto bound = [this](Type value, bool shown) {
    return shown ? formatInteger(value, shape, getFormat(), true, true) : WString();
  };
  getValidationRangeMessage(code, text, record, bound(minimum_, minimum_ > lowest), bound(maximum_, maximum_ < highest),
                            *Kind::cls);
}

// Unlike parseChecked, the range check can be skipped, and a valid value is written to the array
// at the given index.
template <class Derived, class Kind>
std::int32_t IntegerParameterTmpl<Derived, Kind>::wstringToEditValue(const WString& text, Array& values,
                                                                     std::uint32_t index, bool skipRangeCheck,
                                                                     const Iid& originator) {
  std::int64_t read = 0;
  std::int32_t code = parseInteger(text, shape, getFormat(), true, read);
  const auto value = static_cast<Type>(read);
  // The cast is used only when the code is Valid, and parseInteger keeps such values within the
  // type.
  if (code == Valid && !skipRangeCheck) code = checkRange(value, minimum_, maximum_);
  if (code != Valid) return code;
  const SmartPointer<Unit> unit = getUnit();
  // A value parsed with a unit has already been converted to the default unit, so it is stored
  // together with that default unit.
  if (unit.isValid()) {
    Kind::set(values, index, value, UnitManager::getDefaultUnit(unit->getQuantityId()), originator);
  } else {
    Kind::set(values, index, value, originator);
  }
  return Valid;
}

template <class Derived, class Kind>
void IntegerParameterTmpl<Derived, Kind>::write(Array& array) {
  // The bounds follow all of the base keys.
  IntegerNumberParameter::write(array);
  Kind::add(array, u"minimum", minimum_);
  Kind::add(array, u"maximum", maximum_);
}

template <class Derived, class Kind>
void IntegerParameterTmpl<Derived, Kind>::read(Array& array, bool notify) {
  // Missing bounds read as the type's full range. The bounds are read before the base read and
  // assigned after it.
  const Type minimum = Kind::get(array, u"minimum", lowest);
  const Type maximum = Kind::get(array, u"maximum", highest);
  IntegerNumberParameter::read(array, false);
  minimum_ = minimum;
  maximum_ = maximum;
  if (notify) notifyChange(getInstanceId(), WString());
}

template <class Derived, class Kind>
SmartPointer<Storable> IntegerParameterTmpl<Derived, Kind>::createClone() const {
  // Copy-constructs the concrete Derived class so that the clone keeps its real type. The
  // static_cast holds because each Derived inherits from this template.
  return SmartPointer<Storable>(new Derived(static_cast<const Derived&>(*this)));
}

template <class Derived, class Kind>
void IntegerParameterTmpl<Derived, Kind>::setBound(Type& bound, Type value, const char16_t* key,
                                                   const Iid& originator) {
  // An unchanged bound is neither stored nor announced.
  if (value == bound) return;
  bound = value;
  notifyChange(originator, key);
}

// These are the six explicit instantiations that match the header's extern template declarations,
// so the template members are compiled only here.
template class IntegerParameterTmpl<IntParameter, detail::IntKind>;
template class IntegerParameterTmpl<LongParameter, detail::LongKind>;
template class IntegerParameterTmpl<ShortParameter, detail::ShortKind>;
template class IntegerParameterTmpl<UCharParameter, detail::UCharKind>;
template class IntegerParameterTmpl<UIntParameter, detail::UIntKind>;
template class IntegerParameterTmpl<ULongParameter, detail::ULongKind>;

}  // namespace zor::base
