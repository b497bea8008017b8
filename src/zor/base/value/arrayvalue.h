// The value that holds a nested array: the way arrays form a tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zor/base/memory/smartpointer.h"
#include "zor/base/value/valuetype.h"

namespace zor::base {

class CloneContext;

// Holds a shared array (null allowed); every holder of the same array shares it. The element that
// holds the value is an element node, and the nested array's back pointer follows that node, so that
// paths and changes continue through it. An array has one back pointer: of two holders in a tree only
// the first one attached carries it.
//
// The operations that must reach the array raise the fatal null-pointer error when there is none;
// the copies, toArray, getClassUid and the tree operations work without one.
class ArrayValue : public ValueType {
 public:
  // A new empty array.
  ArrayValue();
  // Shares `array`.
  explicit ArrayValue(SmartPointer<Array> array);
  // The flag byte and the same array, shared.
  ArrayValue(const ArrayValue& other);
  ~ArrayValue() override;

  // --- The text and basic conversions --------------------------------------------------------------
  // The from-conversions empty the array (clear with undefinedIid), allow duplicate identifiers in it
  // and add the value as its only element, without identifier and with undefinedIid; the array's
  // listeners hear of it. Force is not used.
  ZOR_VALUE_TEXT_READERS
  void fromString(const char* text, bool force) override;
  void fromWString(const char16_t* text, bool force) override;
  std::int32_t getType() const override;
  // Without force the array must hold exactly one element of the requested type, else "Can not
  // convert."; with force an empty array gives the type's default (false, ' ', 0) and any other its
  // element 0. The element is read with the array's typed read, under its conversion mode.
  ZOR_VALUE_TO_BASIC_OVERRIDES
  // The empty text for an empty array, else the text of element 0.
  std::string& toString(std::string& out) const override;
  WString& toWString(WString& out) const override;
  // Shares the held array (no copy).
  SmartPointer<Array>& toArray(SmartPointer<Array>& out, bool force) const override;
  ZOR_VALUE_FROM_BASIC_OVERRIDES
  // Shares `array` from now on (no copy); the previous one is released.
  void fromArray(const SmartPointer<Array>& array, bool force) override;

  // --- Identity and tree ---------------------------------------------------------------------------
  // The array's identity: the class id of the storable whose stored form it is, or 0 (also without
  // array).
  Uid getClassUid() const override;
  bool needsNode() const override { return true; }
  // On the nested array's back pointer; false without array.
  bool changeOwner(PathNode* newOwner, PathNode* expectedOwner) override;
  bool setOwner(PathNode* newOwner) override;
  // The nested array's resolution; null without array.
  PathNode* resolvePathFrom(const SharedWStringList& path, std::uint32_t position) override;

  // --- Copies and comparison -----------------------------------------------------------------------
  // deepClone(true, false).
  std::unique_ptr<ValueType> copy() const override;
  // A new value sharing the array.
  std::unique_ptr<ValueType> shallowClone() const override;
  // A new value holding a deep copy of the array (nested arrays and values copied, identifiers,
  // duplicate permission, identity and conversion mode kept); a null array stays null.
  std::unique_ptr<ValueType> deepClone(bool relinkExternal, bool allowOutsideBase) const override;
  // A new value (flag byte kept) holding the array's class-checked clone made within `cloneContext`
  // (null: outside any tree); a null array stays null. The array's copy constructor copies its array
  // values this way.
  std::unique_ptr<ArrayValue> cloneWithContext(CloneContext* cloneContext) const;
  // A new value with a new empty array.
  std::unique_ptr<ValueType> newDerivedValueType() const override;
  // The arrays compared element by element in position order, identifiers included: sizes -21/+21,
  // identifiers -11/+11, then the first difference of the values (nested arrays by content).
  std::int32_t compare(const ValueType& other) const override;
  // The held array's isKindOf(uid).
  virtual bool isArrayOfKind(Uid uid) const;

  // A new pointer to the held array.
  SmartPointer<Array> getArray() const { return array_; }

 private:
  // The held array, cleared and opened to duplicate identifiers, for the from-conversions.
  Array& emptied();

  SmartPointer<Array> array_;
};

}  // namespace zor::base
