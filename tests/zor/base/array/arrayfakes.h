// Values for the array tests that the array layer itself does not bring: a value that holds a nested
// array (as the array value does), and an array that wraps one value.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/text/sharedwstringlist.h"

namespace zor::base::test {

// Holds a shared array and is its owner's way into the tree: the element holding it becomes a node,
// and the nested array's back pointer follows that node.
class NestedArray final : public ValueType {
 public:
  explicit NestedArray(SmartPointer<Array> array = SmartPointer<Array>(new Array())) : array_(std::move(array)) {}

  void fromString(const char*, bool) override {}
  void fromWString(const char16_t*, bool) override {}
  std::int32_t getType() const override { return ValueEnum::Array; }
  std::string& toString(std::string& out) const override { return out = "nested"; }
  WString& toWString(WString& out) const override { return out = u"nested"; }
  SmartPointer<Array>& toArray(SmartPointer<Array>& out, bool) const override { return out = array_; }
  bool needsNode() const override { return true; }
  bool changeOwner(PathNode* newOwner, PathNode* expectedOwner) override {
    if (newOwner == expectedOwner || array_->getOwner() != expectedOwner) return false;
    array_->setOwner(newOwner);
    return true;
  }
  bool setOwner(PathNode* newOwner) override {
    if (array_->getOwner() == newOwner) return false;
    array_->setOwner(newOwner);
    return true;
  }
  PathNode* resolvePathFrom(const SharedWStringList& path, std::uint32_t position) override {
    return array_->resolvePathFrom(path, position);
  }
  std::unique_ptr<ValueType> copy() const override { return std::make_unique<NestedArray>(array_); }
  std::unique_ptr<ValueType> newDerivedValueType() const override { return std::make_unique<NestedArray>(); }
  std::int32_t compare(const ValueType&) const override { return 0; }

  Array& array() const { return *array_; }

 private:
  SmartPointer<Array> array_;
};

// An array that stands for the one value it wraps.
class WrappingArray : public Array {
 public:
  explicit WrappingArray(std::unique_ptr<ValueType> value) : value_(std::move(value)) {}
  bool isValueContainer() const override { return true; }
  ValueType* getContainerValue() const override { return value_.get(); }

 private:
  std::unique_ptr<ValueType> value_;
};

}  // namespace zor::base::test
