/*
 * Walks an array position by position through a stack of levels. start pushes the first level,
 * step moves the top level's index, and skipToMatch moves on past values whose type differs from
 * the filter. Every read goes through current(), which raises out of bounds at the end and
 * otherwise answers from the top level's array at its index. descend and pop let derived walks
 * change level.
 */
#include "zor/base/array/arrayiterator.h"

#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/records.h"
#include "zor/base/storage/storable.h"
#include "zor/base/value/valueenum.h"
#include "zor/exception.h"

namespace zor::base {

ArrayIterator::StackElement::~StackElement() = default;

bool ArrayIterator::StackElement::isExhausted() const { return index_ >= array_->size(); }

ArrayIterator::ArrayIterator(const SmartPointer<Array>& array, std::int32_t typeFilter) : typeFilter_(typeFilter) {
  start(array);
}

ArrayIterator::ArrayIterator(std::int32_t typeFilter) : typeFilter_(typeFilter) {}

ArrayIterator::~ArrayIterator() = default;

void ArrayIterator::start(const SmartPointer<Array>& array) {
  stack_.push_back(std::make_unique<StackElement>(array));
  skipToMatch();
}

// With two or more levels the walk is never at its end, even when the top level is exhausted, so a
// derived walk has to pop exhausted levels itself.
bool ArrayIterator::isAtEnd() const { return stack_.size() <= 1 && (stack_.empty() || stack_.back()->isExhausted()); }

void ArrayIterator::skipToMatch() {
  // A filter of 0 lets every value pass, so nothing is skipped.
  if (typeFilter_ == 0) return;
  while (!isAtEnd() && getValue()->getType() != typeFilter_) step();
}

ArrayIterator& ArrayIterator::operator++() {
  checkNotAtEnd(FNC_operatorPrefixIncrement);
  // step is virtual, so a derived walk's own step decides where ++ lands before the filter skips
  // on.
  step();
  skipToMatch();
  return *this;
}

void ArrayIterator::step() {
  StackElement& level = *stack_.back();
  level.setIndex(level.getIndex() + 1);
}

void ArrayIterator::checkNotAtEnd(const FunctionRecord& function) const {
  if (isAtEnd()) raise(MSG_IteratorOutOfBounds, function, CLS_ArrayIterator, "base/arrayiterator", 89);
}

const ArrayIterator::StackElement& ArrayIterator::current(const FunctionRecord& function) const {
  checkNotAtEnd(function);
  return *stack_.back();
}

std::uint32_t ArrayIterator::getIndex() const {
  // Without any level there is no index to answer.
  if (stack_.empty()) checkNotAtEnd(FNC_getIndex);
  // When a level is present, an exhausted index is still answered unchecked: for example, 3 on an
  // array of three elements.
  return stack_.back()->getIndex();
}

ValueType* ArrayIterator::getValue() const {
  const StackElement& level = current(FNC_getValue);
  return level.getArray()->getValue(level.getIndex());
}

bool ArrayIterator::hasId() const {
  const StackElement& level = current(FNC_hasId);
  return level.getArray()->hasId(level.getIndex());
}

const WString& ArrayIterator::getId() const {
  const StackElement& level = current(FNC_getId);
  return level.getArray()->getId(level.getIndex());
}

std::int32_t ArrayIterator::getType() const {
  const StackElement& level = current(FNC_getType);
  return level.getArray()->getValue(level.getIndex())->getType();
}

SmartPointer<Array> ArrayIterator::getArray() const {
  const StackElement& level = current(FNC_getArray);
  return level.getArray()->getArray(level.getIndex());
}

SmartPointer<Storable> ArrayIterator::getStorable() const {
  const StackElement& level = current(FNC_getStorable);
  return level.getArray()->getStorable(level.getIndex());
}

Reference* ArrayIterator::getReference() const {
  const StackElement& level = current(FNC_getReference);
  const Array& array = *level.getArray();
  const ValueType* value = array.getValue(level.getIndex());
  if (array.getTypeConversionMode() == Array::Strict && value->getType() != ValueEnum::Reference) {
    raiseArrayException(MSG_IncompatibleTypes, FNC_getReference);
  }
  return value->getReference();
}

bool ArrayIterator::descend(const SmartPointer<Array>& array) {
  // Levels are compared by the array's body rather than by the smart pointer object, so two
  // pointers to one array count as the same level.
  for (const auto& level : stack_) {
    if (level->getArray().getBody() == array.getBody()) return false;
  }
  stack_.push_back(std::make_unique<StackElement>(array));
  return true;
}

void ArrayIterator::pop() { stack_.pop_back(); }

}  // namespace zor::base
