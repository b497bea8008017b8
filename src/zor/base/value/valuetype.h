// The typed value held by an array element, and the base of the values that carry a quantity.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zor/base/memory/smartpointer.h"
#include "zor/base/value/typeinfo.h"
#include "zor/base/value/valueenum.h"
#include "zor/types.h"

namespace zor::base {

class Array;
class BackwardPointerBase;
class PathNode;
class Reference;
class SharedWStringList;
class Storable;

// A value is a plain heap object with one owner (an array element, a parameter, a temporary); it is
// neither counted nor synchronized. Conversions and text forms never change the value when they
// refuse. Unless a class says otherwise the conversions raise "Can not convert.".
class ValueType {
 public:
  // The flag bit of a used value; new values carry it.
  static constexpr std::uint8_t usedFlag = 4;

  ValueType() = default;
  ValueType& operator=(const ValueType&) = delete;

  // --- The virtual interface, in slot order ---------------------------------------------------
  virtual void fromString(const char* text, bool force) = 0;
  virtual void fromWString(const char16_t* text, bool force) = 0;
  virtual std::int32_t getType() const = 0;
  // The static name of getType() in the type table.
  virtual const char16_t* getTypeName() const;
  virtual bool toBool(bool force) const;
  virtual char toChar(bool force) const;
  virtual std::uint8_t toUChar(bool force) const;
  virtual char16_t toWChar(bool force) const;
  virtual std::int16_t toShort(bool force) const;
  virtual std::uint32_t toULong(bool force) const;
  virtual std::int32_t toInt(bool force) const;
  virtual std::uint32_t toUInt(bool force) const;
  virtual std::int32_t toLong(bool force) const;
  virtual double toDouble(bool force) const;
  virtual float toFloat(bool force) const;
  virtual std::string& toString(std::string& out) const = 0;
  virtual WString& toWString(WString& out) const = 0;
  virtual SmartPointer<Array>& toArray(SmartPointer<Array>& out, bool force) const;
  virtual void fromBool(bool value, bool force);
  virtual void fromChar(char value, bool force);
  virtual void fromShort(std::int16_t value, bool force);
  virtual void fromULong(std::uint32_t value, bool force);
  virtual void fromInt(std::int32_t value, bool force);
  virtual void fromLong(std::int32_t value, bool force);
  virtual void fromDouble(double value, bool force);
  virtual void fromFloat(float value, bool force);
  virtual void fromUChar(std::uint8_t value, bool force);
  virtual void fromUInt(std::uint32_t value, bool force);
  virtual void fromWChar(char16_t value, bool force);
  virtual void fromArray(const SmartPointer<Array>& array, bool force);
  // Default: "Value does not contain a storable.".
  virtual SmartPointer<Storable>& getStorable(SmartPointer<Storable>& out) const;
  // Default: "Value can not hold storables.".
  virtual void setStorable(const SmartPointer<Storable>& storable);
  // The held reference, still owned by the value. Default: "Value does not contain a reference.".
  virtual Reference* getReference() const;
  virtual ~ValueType();
  // 0 when none.
  virtual QuantityId getQuantityId() const;
  // The class id of the storable class the value stands for; 0 when none.
  virtual Uid getClassUid() const;
  // Answers the previous id. Default: "Value is not quantifiable.".
  virtual QuantityId setQuantityId(QuantityId id);
  virtual bool isQuantifiable() const;
  // Whether the array element holding the value must be an element node.
  virtual bool needsNode() const;
  // Tree hooks on the back pointer of what the value holds. changeOwner re-points it to newOwner
  // when newOwner differs from expectedOwner and the pointer equals expectedOwner; setOwner sets it
  // whatever it held and answers false when it already was newOwner. Defaults: false (nothing held).
  virtual bool changeOwner(PathNode* newOwner, PathNode* expectedOwner);
  virtual bool setOwner(PathNode* newOwner);
  // Continues an internal path inside what the value holds. Default null.
  virtual PathNode* resolvePathFrom(const SharedWStringList& path, std::uint32_t position);
  // An independent copy.
  virtual std::unique_ptr<ValueType> copy() const = 0;
  // Default: copy().
  virtual std::unique_ptr<ValueType> shallowClone() const;
  // Default: copy(); the arguments are those of the array's cloneWithLinks.
  virtual std::unique_ptr<ValueType> deepClone(bool relinkExternal, bool allowOutsideBase) const;
  // A new value of the same class with the class's default contents.
  virtual std::unique_ptr<ValueType> newDerivedValueType() const = 0;
  // Only called with a value of the same class: 0 when equal, negative when this orders first.
  virtual std::int32_t compare(const ValueType& other) const = 0;
  // The whole text, NUL units included (fromWString ends at the first one). Text values keep it as it
  // is and the basic values read it with the parsers' whole-text forms, where a NUL unit is text left
  // over. By default a text with a NUL unit raises "Can not convert." and any other one goes to
  // fromWString.
  virtual void fromWholeWString(const WString& text, bool force);

  // --- Non-virtual operations -----------------------------------------------------------------
  // deepClone or shallowClone; a result of another class raises "Clone function is not
  // implemented correctly.".
  std::unique_ptr<ValueType> clone(bool deep, bool relinkExternal, bool allowOutsideBase) const;
  // Values of the same class by compare(), others by type id (-1 or +1).
  std::int32_t compareWith(const ValueType& other) const;
  TypeInfo getTypeInfo() const;
  void fromString(const std::string& text, bool force) { fromString(text.c_str(), force); }
  void fromWString(const WString& text, bool force) { fromWString(text.c_str(), force); }

  bool isUsed() const { return (flags_ & usedFlag) != 0; }
  // True when the flag byte changed.
  bool setUsed(bool used);
  std::uint8_t getFlags() const { return flags_; }
  // True when the flag byte changed.
  bool setFlags(std::uint8_t flags);

 protected:
  explicit ValueType(std::uint8_t flags) : flags_(flags) {}
  // Copies the flag byte.
  ValueType(const ValueType&) = default;

  // changeOwner and setOwner on `held`, the back pointer of what the value holds; false for null.
  static bool changeOwnerOf(BackwardPointerBase* held, PathNode* newOwner, PathNode* expectedOwner);
  static bool setOwnerOf(BackwardPointerBase* held, PathNode* newOwner);

 private:
  std::uint8_t flags_ = usedFlag;
};

// Classes that override the text readers bring the string-object forms back into scope with this.
#define ZOR_VALUE_TEXT_READERS      \
  using ValueType::fromString;      \
  using ValueType::fromWString;

// The conversions to and from the basic types, for the classes that override every one of them.
#define ZOR_VALUE_TO_BASIC_OVERRIDES                \
  bool toBool(bool force) const override;           \
  char toChar(bool force) const override;           \
  std::uint8_t toUChar(bool force) const override;  \
  char16_t toWChar(bool force) const override;      \
  std::int16_t toShort(bool force) const override;  \
  std::uint32_t toULong(bool force) const override; \
  std::int32_t toInt(bool force) const override;    \
  std::uint32_t toUInt(bool force) const override;  \
  std::int32_t toLong(bool force) const override;   \
  double toDouble(bool force) const override;       \
  float toFloat(bool force) const override;

#define ZOR_VALUE_FROM_BASIC_OVERRIDES                      \
  void fromBool(bool value, bool force) override;           \
  void fromChar(char value, bool force) override;           \
  void fromShort(std::int16_t value, bool force) override;  \
  void fromULong(std::uint32_t value, bool force) override; \
  void fromInt(std::int32_t value, bool force) override;    \
  void fromLong(std::int32_t value, bool force) override;   \
  void fromDouble(double value, bool force) override;       \
  void fromFloat(float value, bool force) override;         \
  void fromUChar(std::uint8_t value, bool force) override;  \
  void fromUInt(std::uint32_t value, bool force) override;  \
  void fromWChar(char16_t value, bool force) override;

// The numbers that may measure a physical quantity.
class QuantifiedValue : public ValueType {
 public:
  QuantityId getQuantityId() const override { return quantityId_; }
  QuantityId setQuantityId(QuantityId id) override;
  bool isQuantifiable() const override { return true; }

 protected:
  QuantifiedValue() = default;
  QuantifiedValue(QuantityId quantityId, std::uint8_t flags) : ValueType(flags), quantityId_(quantityId) {}
  QuantifiedValue(const QuantifiedValue&) = default;

  // The quantity ids compared as signed 16-bit numbers: 0, -3 or +3.
  std::int32_t compareQuantity(const QuantifiedValue& other) const;

 private:
  QuantityId quantityId_ = 0;
};

}  // namespace zor::base
