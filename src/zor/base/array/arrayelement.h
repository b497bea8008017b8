// One element of an array: an owned value, an optional identifier and the cached position.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "zor/base/value/valuetype.h"
#include "zor/types.h"

namespace zor::base {

class TextWriter;

// An element belongs to one array. Its identifier is a key of the array's identifier index: the array
// takes the element out of that index before the identifier changes and enters it again afterwards.
//
// The cached position is valid only below the array's count of valid positions (see Array). Readers
// of the array may repair it from several threads at once, so it is kept in an atomic.
//
// The identifier is held in the element itself (an element is one allocation, whatever it carries);
// findId tells an element without identifier from one with an empty identifier.
class ArrayElement {
 public:
  // No value, no identifier, position 0.
  ArrayElement() = default;
  ArrayElement(std::unique_ptr<ValueType> value, std::uint32_t index) : value_(std::move(value)), index_(index) {}
  ArrayElement(const ArrayElement&) = delete;
  ArrayElement& operator=(const ArrayElement&) = delete;

  // Moves the other's value here (the other is left without one) and copies its identifier (or
  // clears this one's) and its position. For fresh elements that hold no value yet.
  virtual void takeOver(ArrayElement& other);
  virtual ~ArrayElement();
  // Whether the element is an ArrayElementNode.
  virtual bool isNode() const { return false; }
  // Deletes the old value and keeps the new one.
  virtual void setValue(std::unique_ptr<ValueType> value);
  // The element's dump text ("[0]\t\"a\"\t = 5").
  virtual WString toString(bool details) const;
  virtual void dump(TextWriter& writer, bool details) const;

  ValueType* getValue() { return value_.get(); }
  const ValueType* getValue() const { return value_.get(); }

  bool hasId() const { return (entry_ & identified) != 0; }
  // Raises "Element with index [%1|Index] has no identifier." when it has none.
  const WString& getId() const;
  // Null when the element has no identifier.
  const WString* findId() const { return hasId() ? &id_ : nullptr; }
  void setId(const WString& id);
  void clearId();

  // The element's place among equal identifiers in its array's identifier index: the smaller, the
  // earlier it was entered.
  std::uint32_t getEntry() const { return entry_ & ~identified; }
  void setEntry(std::uint32_t entry) { entry_ = (entry_ & identified) | (entry & ~identified); }
  // Entries run below this bound; the array numbers its entries anew before they reach it.
  static constexpr std::uint32_t entryLimit = 0x80000000u;

  std::uint32_t getIndex() const { return index_.load(std::memory_order_relaxed); }
  void setIndex(std::uint32_t index) const { index_.store(index, std::memory_order_relaxed); }

  // The element's name in internal paths and notifications: its identifier, or "[n]" with the cached
  // position.
  WString getPathComponent() const;

 protected:
  // Gives the value up without deleting it.
  std::unique_ptr<ValueType> releaseValue() { return std::move(value_); }

 private:
  // The top bit of entry_ tells that the element has an identifier.
  static constexpr std::uint32_t identified = entryLimit;

  std::unique_ptr<ValueType> value_;
  WString id_;
  mutable std::atomic<std::uint32_t> index_{0};
  std::uint32_t entry_ = 0;
};

}  // namespace zor::base
