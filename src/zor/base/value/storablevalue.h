// The value that holds a storable object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "zor/base/memory/smartpointer.h"
#include "zor/base/value/valuetype.h"

namespace zor::base {

// Holds a shared storable, or none. The basic conversions keep the refusal of ValueType ("Can not
// convert."), and the text readers do nothing. getStorable, toArray and fromArray need a storable: with
// none they raise the fatal null-pointer error. Without a storable the value still answers its texts,
// its class uid (0), the tree operations and its copies.
//
// A storable takes part in the tree only when it is itself a node of the tree (a body that is also a
// path node with a back pointer, of the kind 0x20017); for every other storable the tree operations
// answer false and null.
class StorableValue : public ValueType {
 public:
  // No storable.
  StorableValue();
  // Shares `storable`.
  explicit StorableValue(SmartPointer<Storable> storable);
  // The flag byte and the same storable, shared.
  StorableValue(const StorableValue& other);
  ~StorableValue() override;

  ZOR_VALUE_TEXT_READERS
  // Nothing.
  void fromString(const char* text, bool force) override;
  void fromWString(const char16_t* text, bool force) override;
  std::int32_t getType() const override;
  // "Storable" followed by the storable's class id in signed decimal ("Storable131091"), or
  // "Storable" without storable.
  std::string& toString(std::string& out) const override;
  WString& toWString(WString& out) const override;
  // The storable's stored form: a new array whose identity is its class id.
  SmartPointer<Array>& toArray(SmartPointer<Array>& out, bool force) const override;
  // The storable reads itself from the array (readFromArray with notify true); force is not used.
  void fromArray(const SmartPointer<Array>& array, bool force) override;
  SmartPointer<Storable>& getStorable(SmartPointer<Storable>& out) const override;
  // Shares `storable` from now on.
  void setStorable(const SmartPointer<Storable>& storable) override;
  // The storable's class id; 0 without storable.
  Uid getClassUid() const override;

  bool needsNode() const override;
  bool changeOwner(PathNode* newOwner, PathNode* expectedOwner) override;
  bool setOwner(PathNode* newOwner) override;
  PathNode* resolvePathFrom(const SharedWStringList& path, std::uint32_t position) override;

  // A new value holding the storable's checked clone ("Clone function is not implemented correctly."
  // for a clone of another class); a clone of the plain Storable class is released and the storable
  // shared instead. Without storable, a new empty value.
  std::unique_ptr<ValueType> copy() const override;
  // A new value sharing the storable.
  std::unique_ptr<ValueType> shallowClone() const override;
  // copy().
  std::unique_ptr<ValueType> deepClone(bool relinkExternal, bool allowOutsideBase) const override;
  // A new value without storable.
  std::unique_ptr<ValueType> newDerivedValueType() const override;
  // Identity: 0 for the same storable (or none on both sides), otherwise -2 or +2 by the objects'
  // addresses, an order that holds within one run and means nothing.
  std::int32_t compare(const ValueType& other) const override;

 private:
  SmartPointer<Storable> storable_;
};

}  // namespace zor::base
