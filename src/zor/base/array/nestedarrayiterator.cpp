#include "zor/base/array/nestedarrayiterator.h"

#include "zor/base/array/array.h"
#include "zor/base/value/valueenum.h"

namespace zor::base {

NestedArrayIterator::NestedArrayIterator(const SmartPointer<Array>& array, std::int32_t typeFilter, bool leavesOnly)
    : ArrayIterator(typeFilter), leavesOnly_(leavesOnly) {
  // Started here, so that the first moves already walk nested arrays.
  start(array);
  if (leavesOnly_ && getTypeFilter() == 0) skipArrays();
}

NestedArrayIterator::~NestedArrayIterator() = default;

bool NestedArrayIterator::atArray() const { return !isAtEnd() && getValue()->getType() == ValueEnum::Array; }

void NestedArrayIterator::step() {
  advance();
  if (leavesOnly_) skipArrays();
}

bool NestedArrayIterator::enter() {
  if (!atArray()) return false;
  const SmartPointer<Array> nested = ArrayIterator::getArray();
  return nested.isValid() && descend(nested);
}

void NestedArrayIterator::advance() {
  if (!enter()) {
    StackElement& level = *top();
    level.setIndex(level.getIndex() + 1);
  }
  climbOut();
}

void NestedArrayIterator::skipArrays() {
  while (atArray()) {
    // An array that is walked further up already (or a value without array) is a leaf.
    if (!enter()) return;
    climbOut();
  }
}

void NestedArrayIterator::climbOut() {
  while (getDepth() > 1 && top()->isExhausted()) {
    pop();
    StackElement& level = *top();
    level.setIndex(level.getIndex() + 1);
  }
}

}  // namespace zor::base
