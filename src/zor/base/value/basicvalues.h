// The basic values: Nil and one value class per basic type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "zor/base/value/valuetype.h"

namespace zor::base {

// The empty value: every conversion out of it gives zero, and only zero (or anything forced) goes in.
class Nil final : public ValueType {
 public:
  Nil() = default;
  Nil(const Nil& other) = default;

  ZOR_VALUE_TEXT_READERS
  // "nil" in any letter case, else "String does not contain nil."; forced, any text.
  void fromString(const char* text, bool force) override;
  void fromWString(const char16_t* text, bool force) override;
  std::int32_t getType() const override { return ValueEnum::Nil; }
  ZOR_VALUE_TO_BASIC_OVERRIDES
  std::string& toString(std::string& out) const override;
  WString& toWString(WString& out) const override;
  SmartPointer<Array>& toArray(SmartPointer<Array>& out, bool force) const override;
  ZOR_VALUE_FROM_BASIC_OVERRIDES
  void fromArray(const SmartPointer<Array>& array, bool force) override;
  std::unique_ptr<ValueType> copy() const override;
  std::unique_ptr<ValueType> newDerivedValueType() const override;
  // All nils are equal.
  std::int32_t compare(const ValueType& other) const override;
};

enum class BasicKind { Bool, Char, UChar, WChar, Short, Int, Long, UInt, ULong, Float, Double };

// Each basic kind with its C++ type and whether it may carry a quantity, for what is defined once per
// kind.
#define ZOR_BASIC_KINDS(X)            \
  X(Bool, bool, false)                \
  X(Char, char, false)                \
  X(UChar, std::uint8_t, true)        \
  X(WChar, char16_t, false)           \
  X(Short, std::int16_t, true)        \
  X(Int, std::int32_t, true)          \
  X(Long, std::int32_t, true)         \
  X(UInt, std::uint32_t, true)        \
  X(ULong, std::uint32_t, true)       \
  X(Float, float, true)               \
  X(Double, double, true)

namespace detail {

template <BasicKind K>
struct BasicType;

#define ZOR_BASIC_TYPE(Kind, CppType, Quantified)                       \
  template <>                                                           \
  struct BasicType<BasicKind::Kind> {                                   \
    using Type = CppType;                                               \
    static constexpr std::int32_t typeId = ValueEnum::Kind;             \
    static constexpr bool quantified = Quantified;                      \
  };
ZOR_BASIC_KINDS(ZOR_BASIC_TYPE)
#undef ZOR_BASIC_TYPE

template <BasicKind K>
using BasicBase = std::conditional_t<BasicType<K>::quantified, QuantifiedValue, ValueType>;

}  // namespace detail

// What the basic value classes share; Derived is the class itself. Conversions go through
// ValueConverter with the caller's force; a refusal is raised as "Can not convert." naming the
// class's own operation, with the refusal as cause, and leaves value and quantity id unchanged.
// Text is read with the StringConverter parsers (force as their quiet flag) and written with its
// writers; floats and doubles in the general form with 40 digits and ".".
template <class Derived, BasicKind K>
class BasicValue : public detail::BasicBase<K> {
  using Base = detail::BasicBase<K>;

 public:
  using Type = typename detail::BasicType<K>::Type;
  static constexpr std::int32_t typeId = detail::BasicType<K>::typeId;
  static constexpr bool quantified = detail::BasicType<K>::quantified;

  // The class's default: false, ' ' for the characters, 0 for the numbers.
  BasicValue();
  explicit BasicValue(Type value)
    requires(!quantified)
      : value_(value) {}
  // A member template, so that the explicit instantiation of a class without quantity does not
  // instantiate it (clang does so for a constrained non-template constructor).
  template <bool Q = quantified>
    requires(Q)
  explicit BasicValue(Type value, QuantityId quantityId = 0, std::uint8_t flags = ValueType::usedFlag)
      : Base(quantityId, flags), value_(value) {}
  BasicValue(const BasicValue& other) = default;

  ZOR_VALUE_TEXT_READERS
  void fromString(const char* text, bool force) override;
  void fromWString(const char16_t* text, bool force) override;
  // The parsers' whole-text forms: a NUL unit is text left over ("Wrong format."), except that a
  // character value takes the one unit it is.
  void fromWholeWString(const WString& text, bool force) override;
  std::int32_t getType() const override { return typeId; }
  ZOR_VALUE_TO_BASIC_OVERRIDES
  std::string& toString(std::string& out) const override;
  WString& toWString(WString& out) const override;
  // A new array with one element of this class (and this quantity id).
  SmartPointer<Array>& toArray(SmartPointer<Array>& out, bool force) const override;
  ZOR_VALUE_FROM_BASIC_OVERRIDES
  // Without force exactly one element of this class; with force element 0 of any type, or the
  // default (and quantity id 0) for an empty array.
  void fromArray(const SmartPointer<Array>& array, bool force) override;
  std::unique_ptr<ValueType> copy() const override;
  std::unique_ptr<ValueType> newDerivedValueType() const override;
  // Quantity ids first (+-3), then the values (+-2). Floating values order NaN after every number
  // and equal to NaN.
  std::int32_t compare(const ValueType& other) const override;

 private:
  Type value_;
};

#define ZOR_BASIC_VALUE(Kind, ...)                                     \
  class Kind final : public BasicValue<Kind, BasicKind::Kind> {        \
   public:                                                             \
    using BasicValue::BasicValue;                                      \
    Kind() = default;                                                  \
    Kind(const Kind& other) = default;                                 \
  };
ZOR_BASIC_KINDS(ZOR_BASIC_VALUE)
#undef ZOR_BASIC_VALUE

}  // namespace zor::base
