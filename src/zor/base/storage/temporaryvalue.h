// The placeholder that stands for a numbered object in an array read from a document until the
// dependency list puts the object in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zor/base/records.h"
#include "zor/base/value/valuetype.h"
#include "zor/stringconverter.h"

namespace zor::base {

namespace detail {
// The refusals of the placeholder: "Can not convert." for text put in, "Function not implemented."
// for deriving and comparing; both name the operation.
[[noreturn]] void raiseTemporaryCanNotConvert(const FunctionRecord& function, std::int32_t line);
[[noreturn]] void raiseTemporaryNotImplemented(const FunctionRecord& function, std::int32_t line);
}  // namespace detail

// Holds the object's number and kind. Its text is the number followed by ", SubType = " and the
// kind, so that a dump shows both.
template <class Number, class Kind>
class TemporaryValue final : public ValueType {
 public:
  static constexpr std::int32_t typeId = 1000;

  TemporaryValue(Number number, Kind kind) : number_(number), kind_(kind) {}
  TemporaryValue(const TemporaryValue& other) = default;

  Number getNumber() const { return number_; }
  Kind getKind() const { return kind_; }

  ZOR_VALUE_TEXT_READERS
  void fromString(const char*, bool) override { detail::raiseTemporaryCanNotConvert(FNC_fromString, 41); }
  void fromWString(const char16_t*, bool) override { detail::raiseTemporaryCanNotConvert(FNC_fromWString, 42); }
  std::int32_t getType() const override { return typeId; }
  const char16_t* getTypeName() const override { return u"*** Temporary ***"; }
  std::string& toString(std::string& out) const override {
    WString text;
    out = StringConverter::toString(toWString(text));
    return out;
  }
  WString& toWString(WString& out) const override {
    out = StringConverter::toWString(static_cast<std::uint32_t>(number_)) + u", SubType = " +
          StringConverter::toWString(static_cast<std::int32_t>(kind_));
    return out;
  }
  std::unique_ptr<ValueType> copy() const override { return std::make_unique<TemporaryValue>(*this); }
  std::unique_ptr<ValueType> newDerivedValueType() const override {
    detail::raiseTemporaryNotImplemented(FNC_newDerivedValueType, 60);
  }
  std::int32_t compare(const ValueType&) const override { detail::raiseTemporaryNotImplemented(FNC_compare, 63); }

 private:
  Number number_;
  Kind kind_;
};

}  // namespace zor::base
