// A walk over the elements of an array in position order, optionally only over values of one type.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "zor/base/memory/smartpointer.h"
#include "zor/base/value/valuetype.h"
#include "zor/logrecords.h"
#include "zor/types.h"

namespace zor::base {

class Array;
class Reference;
class Storable;

// The iterator keeps a stack of levels, one per array being walked; the current element is the top
// level's array at the top level's index. The plain iterator stays on the level it started with;
// derived walks descend into nested arrays through descend() and climb out with pop(). Every array
// on the stack is kept alive by the iterator. Changes of the arrays during a walk are not detected:
// positions move under the iterator.
//
// At and after the end, every read and ++ raise "Iterator out of bounds." naming the operation.
class ArrayIterator {
 public:
  // One level of the walk.
  class StackElement {
   public:
    explicit StackElement(SmartPointer<Array> array) : array_(std::move(array)) {}
    StackElement(const StackElement&) = delete;
    StackElement& operator=(const StackElement&) = delete;
    virtual ~StackElement();

    std::uint32_t getIndex() const { return index_; }
    void setIndex(std::uint32_t index) { index_ = index; }
    const SmartPointer<Array>& getArray() const { return array_; }
    // The index is at or beyond the array's size.
    bool isExhausted() const;

   private:
    std::uint32_t index_ = 0;
    SmartPointer<Array> array_;
  };

  // Starts on `array`; with a type filter (a value type id, 0 for none) the walk begins at the first
  // element of that type, or at its end when there is none.
  explicit ArrayIterator(const SmartPointer<Array>& array, std::int32_t typeFilter = 0);
  ArrayIterator(const ArrayIterator&) = delete;
  ArrayIterator& operator=(const ArrayIterator&) = delete;
  virtual ~ArrayIterator();

  // True when at most one level is left and it is exhausted (also before anything was started).
  bool isAtEnd() const;
  // Advances to the next element that passes the filter; stops at the end without raising.
  ArrayIterator& operator++();

  std::int32_t getTypeFilter() const { return typeFilter_; }
  // The top level's index.
  std::uint32_t getIndex() const;
  // The number of levels on the stack.
  std::uint32_t getDepth() const { return static_cast<std::uint32_t>(stack_.size()); }

  // --- Reads of the current element -----------------------------------------------------------
  // The value, still owned by its array.
  ValueType* getValue() const;
  bool hasId() const;
  const WString& getId() const;
  std::int32_t getType() const;
  // The typed reads of the level's array, under its conversion mode.
  SmartPointer<Array> getArray() const;
  SmartPointer<Storable> getStorable() const;
  // The held reference, still owned by the value: in Default and Force mode, or for a reference
  // value in Strict mode, the value's own answer; otherwise "Incompatible types.".
  Reference* getReference() const;

 protected:
  // Pushes nothing: a derived class calls start() with its array.
  explicit ArrayIterator(std::int32_t typeFilter);

  // Pushes the first level and moves to the first element that passes the filter.
  void start(const SmartPointer<Array>& array);
  // Advances by one position; the plain iterator increments the top level's index.
  virtual void step();
  // Raises "Iterator out of bounds." naming `function` when the walk is at its end.
  void checkNotAtEnd(const FunctionRecord& function) const;

  // --- The levels, for derived walks ----------------------------------------------------------
  // The top level; null when there is none.
  StackElement* top() const { return stack_.empty() ? nullptr : stack_.back().get(); }
  // Pushes a level for `array` at index 0, unless that array is already being walked on a lower
  // level (an array that holds itself, directly or further down): then nothing is pushed and the
  // answer is false, so that the walk treats the element as a leaf instead of entering it again.
  bool descend(const SmartPointer<Array>& array);
  // Removes the top level.
  void pop();

 private:
  // The top level's array and index, after checkNotAtEnd.
  const StackElement& current(const FunctionRecord& function) const;
  // Steps on while the current element does not pass the filter.
  void skipToMatch();

  std::deque<std::unique_ptr<StackElement>> stack_;
  std::int32_t typeFilter_;
};

}  // namespace zor::base
