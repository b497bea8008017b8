// Parameters of integer members: the decimal and hexadecimal text forms with their padding, and one
// parameter class per integer value type with its bounds.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>

#include "zor/base/parameter/numberparameter.h"
#include "zor/base/value/basicvalues.h"

namespace zor::base {

// Edit text of an integer member, by format: 0 decimal, 1 hexadecimal digits ("FF"), 2 digits and "H"
// ("FFH"), 3 "0x" and digits ("0xFF"); any other format is decimal. Hexadecimal digits are upper case,
// without leading zeros, at most the width of the value type (a negative value shows its two's
// complement: a Short -1 is "FFFF"). Padding fills the digits (the sign of a decimal number
// included, so -5 padded with '0' to 4 is "00-5"; not the "0x" or "H") up to its length in front or
// behind. The unit's symbol follows.
//
// Reading edit text: blanks around it are dropped, then the unit's symbol at its end. Decimal text
// must read whole as a number that is integral and fits the type (an exponent is allowed: "1e2");
// hexadecimal text may carry "0x" in front or "H" behind, its digits are read up to the first other
// character and cut to the width of the type. Codes: TooSmall and TooBig for numbers outside the type
// (or, with skipRangeCheck off, outside the bounds), WrongFormat for anything else that does not read.
//
// With a unit the member is stored in the default unit of the unit's quantity. A converted value
// within 1e-9 of an integer is taken as that integer (85 in are 2159 mm and back 85 in), any other is
// truncated toward zero. A converted edit value that does not fit the type is TooSmall or TooBig; a
// stored value that does not fit the type once shown in the unit shows the type's bound.
//
// Stored keys after those of NumberParameter: "format" (Int; read default 0) and "padding" (an array of
// "head" (Bool), "character" (WChar) and "length" (Int); each missing key, or all, read as true, ' '
// and 0; a stored length above maximumPaddingLength reads as that length); the kinds add "minimum"
// and "maximum" of their type.
class IntegerNumberParameter : public NumberParameter {
  ZOR_IDENTITY(classid::IntegerNumberParameter, u"IntegerNumberParameter", NumberParameter)
 public:
  static constexpr std::int32_t Decimal = 0;
  static constexpr std::int32_t Hexadecimal = 1;
  static constexpr std::int32_t HexadecimalWithSuffix = 2;
  static constexpr std::int32_t HexadecimalWithPrefix = 3;
  // The longest padding read from stored data. The widest text of any of the types has 11
  // characters ("-2147483648"), so every length that pads a readable text stays as stored.
  static constexpr std::int32_t maximumPaddingLength = 256;

  struct Padding {
    // In front of the digits, else behind them.
    bool head = true;
    char16_t character = u' ';
    // No padding for 0.
    std::int32_t length = 0;
  };

  IntegerNumberParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                         const WString& description, const WString& help, const WString& owner, SmartPointer<Unit> unit,
                         std::int32_t format, std::unique_ptr<ValueType> defaultValue, SmartPointer<Array> valueList);
  IntegerNumberParameter(const IntegerNumberParameter& other) = default;

  std::int32_t getFormat() const { return format_; }
  const Padding& getPadding() const { return padding_; }

  // The value (in the storage unit) as edit text in the given format; withUnit appends the unit's
  // symbol, pad applies the padding.
  virtual WString formatValue(const ValueType& value, std::int32_t format, bool withUnit, bool pad) const = 0;
  // Stores the padding and announces it ("padding").
  virtual void setPadding(bool head, char16_t character, std::int32_t length, const Iid& originator);

  // Fills the text up to the padding length less extraLength; a longer text stays as it is.
  void applyPadding(WString& text, std::uint32_t extraLength) const;
  // "The format of the specified value is invalid." for WrongFormat; any other code raises "Invalid
  // argument." naming the given class.
  static void getValidationFormatMessage(std::int32_t code, WString& text, ValidationMessageRecord& record,
                                         const ClassRecord& cls);

  void write(Array& array) override;
  void read(Array& array, bool notify) override;

 protected:
  // What the text routines need to know of a value type: its sign, its width in hexadecimal digits,
  // its range and its strict decimal reading (which raises as StringConverter does).
  struct Shape {
    bool isSigned;
    std::int32_t hexDigits;
    std::int64_t lowest;
    std::int64_t highest;
    std::int64_t (*readDecimal)(const WString& text);
  };

  // The edit text of a value of the shape (in the storage unit).
  WString formatInteger(std::int64_t value, const Shape& shape, std::int32_t format, bool withUnit, bool pad) const;
  // Reads edit text into a value of the shape in the storage unit; answers the validation code (the
  // value is set only for Valid).
  std::int32_t parseInteger(const WString& text, const Shape& shape, std::int32_t format, bool stripUnit,
                            std::int64_t& value) const;

 private:
  std::int32_t format_;
  Padding padding_;
};

namespace detail {

// The value type of each integer parameter: X(Name, C++ type, hexadecimal digits). Name is that of the
// value class, the Array and ValueType accessors and the StringConverter reading.
#define ZOR_INTEGER_PARAMETER_KINDS(X) \
  X(Int, std::int32_t, 8)              \
  X(Long, std::int32_t, 8)             \
  X(Short, std::int16_t, 4)            \
  X(UChar, std::uint8_t, 2)            \
  X(UInt, std::uint32_t, 8)            \
  X(ULong, std::uint32_t, 8)

#define ZOR_INTEGER_PARAMETER_KIND(Name, CppType, Digits)                                           \
  struct Name##Kind {                                                                               \
    using Type = CppType;                                                                           \
    using Value = Name;                                                                             \
    static constexpr Uid uid = classid::Name##Parameter;                                            \
    static constexpr const char16_t* name = u"" #Name "Parameter";                                  \
    static constexpr const ClassRecord* cls = &CLS_##Name##Parameter;                               \
    static constexpr std::int32_t hexDigits = Digits;                                               \
    static Type fromValue(const ValueType& value);                                                  \
    static Type get(const Array& values, std::uint32_t index);                                      \
    static Type get(const Array& values, const WString& id, Type defaultValue);                     \
    static void add(Array& values, const WString& id, Type value);                                  \
    static void set(Array& values, std::uint32_t index, Type value, const Iid& originator);         \
    static void set(Array& values, std::uint32_t index, Type value, const SmartPointer<Unit>& unit, \
                    const Iid& originator);                                                         \
    static std::int64_t readDecimal(const WString& text);                                           \
  };
ZOR_INTEGER_PARAMETER_KINDS(ZOR_INTEGER_PARAMETER_KIND)
#undef ZOR_INTEGER_PARAMETER_KIND

}  // namespace detail

// One integer parameter class; Derived is the class itself, Kind its value type. The bounds are shown
// in range messages only where they narrow the type's range.
template <class Derived, class Kind>
class IntegerParameterTmpl : public IntegerNumberParameter {
  ZOR_IDENTITY(Kind::uid, Kind::name, IntegerNumberParameter)
 public:
  using Type = typename Kind::Type;
  static constexpr Type lowest = std::numeric_limits<Type>::lowest();
  static constexpr Type highest = std::numeric_limits<Type>::max();

  // As made for reading: empty texts, editable and visible, no unit, format 0, default 0, the type's
  // range, no value list.
  IntegerParameterTmpl();
  // The default becomes a value of the type with the unit's quantity (0 without unit).
  IntegerParameterTmpl(const WString& identifier, const WString& name, bool editable, bool visible,
                       const WString& description, const WString& help, const WString& owner, SmartPointer<Unit> unit,
                       std::int32_t format, Type defaultValue, Type minimum, Type maximum,
                       SmartPointer<Array> valueList = SmartPointer<Array>());
  IntegerParameterTmpl(const IntegerParameterTmpl& other) = default;

  Type getMinimum() const { return minimum_; }
  Type getMaximum() const { return maximum_; }

  WString formatValue(const ValueType& value, std::int32_t format, bool withUnit, bool pad) const override;
  // Reads the text (parse routine above); when it reads, checkRange against the bounds.
  std::int32_t parseChecked(const WString& text, Type& value, std::int32_t format, bool stripUnit) const;
  // TooSmall below minimum, TooBig above maximum, else Valid.
  static std::int32_t checkRange(Type value, Type minimum, Type maximum);

  WString editValueToWString(Array& values, std::uint32_t index) override;
  std::int32_t validateEditValue(const WString& text) override;
  void getEditValueValidationMessage(std::int32_t code, WString& text, ValidationMessageRecord& record) override;
  // Stores the value read from the text; skipRangeCheck stores it even outside the bounds (text that
  // does not read is refused either way).
  std::int32_t wstringToEditValue(const WString& text, Array& values, std::uint32_t index, bool skipRangeCheck,
                                  const Iid& originator) override;

  void write(Array& array) override;
  // With notify the read is announced with the parameter's own instance id as originator.
  void read(Array& array, bool notify) override;

 protected:
  static constexpr Shape shape{std::is_signed_v<Type>, Kind::hexDigits, lowest, highest, &Kind::readDecimal};

  SmartPointer<Storable> createClone() const override;
  // Stores a bound and announces it under its key.
  void setBound(Type& bound, Type value, const char16_t* key, const Iid& originator);

  Type minimum_;
  Type maximum_;
};

class IntParameter : public IntegerParameterTmpl<IntParameter, detail::IntKind> {
 public:
  using IntegerParameterTmpl::IntegerParameterTmpl;
};

class LongParameter : public IntegerParameterTmpl<LongParameter, detail::LongKind> {
 public:
  using IntegerParameterTmpl::IntegerParameterTmpl;
};

class ShortParameter : public IntegerParameterTmpl<ShortParameter, detail::ShortKind> {
 public:
  using IntegerParameterTmpl::IntegerParameterTmpl;
};

class UCharParameter : public IntegerParameterTmpl<UCharParameter, detail::UCharKind> {
 public:
  using IntegerParameterTmpl::IntegerParameterTmpl;
  // Each stores a different bound and announces it ("minimum" / "maximum").
  void setMinimum(Type value, const Iid& originator) { setBound(minimum_, value, u"minimum", originator); }
  void setMaximum(Type value, const Iid& originator) { setBound(maximum_, value, u"maximum", originator); }
};

class UIntParameter : public IntegerParameterTmpl<UIntParameter, detail::UIntKind> {
 public:
  using IntegerParameterTmpl::IntegerParameterTmpl;
  // Stores a different maximum and announces it ("maximum").
  void setMaximum(Type value, const Iid& originator) { setBound(maximum_, value, u"maximum", originator); }
};

class ULongParameter : public IntegerParameterTmpl<ULongParameter, detail::ULongKind> {
 public:
  using IntegerParameterTmpl::IntegerParameterTmpl;
};

extern template class IntegerParameterTmpl<IntParameter, detail::IntKind>;
extern template class IntegerParameterTmpl<LongParameter, detail::LongKind>;
extern template class IntegerParameterTmpl<ShortParameter, detail::ShortKind>;
extern template class IntegerParameterTmpl<UCharParameter, detail::UCharKind>;
extern template class IntegerParameterTmpl<UIntParameter, detail::UIntKind>;
extern template class IntegerParameterTmpl<ULongParameter, detail::ULongKind>;

}  // namespace zor::base
