// A depth-first walk over an array and every array nested in it.
#pragma once

#include <cstdint>

#include "zor/base/array/arrayiterator.h"

namespace zor::base {

// Pre-order: an element that holds an array is visited before the elements of that array, unless the
// walk is over leaves only, where such an element is never a stop. An array that is already being
// walked further up (an array that holds itself) is not entered again, nor is an array value without
// array: both count as leaves.
// With a type filter only elements of that type are stops (151 stops at the nested arrays, 171 at
// the references).
class NestedArrayIterator : public ArrayIterator {
 public:
  NestedArrayIterator(const SmartPointer<Array>& array, std::int32_t typeFilter, bool leavesOnly);
  ~NestedArrayIterator() override;

  bool isLeavesOnly() const { return leavesOnly_; }

 protected:
  // Descends into the current element when it holds an array, else moves on by one; climbs out of
  // exhausted levels. With leavesOnly it goes on until the current element holds no array.
  void step() override;

 private:
  bool atArray() const;
  // Pushes a level for the array of the current element; false when there is none to enter.
  bool enter();
  // One move: into the array of the current element, or on by one; then out of the exhausted levels.
  void advance();
  // With leavesOnly: on into nested arrays until the current element holds none (or cannot be
  // entered) or the walk ends.
  void skipArrays();
  // Pops exhausted levels, moving on by one on the level below each.
  void climbOut();

  bool leavesOnly_;
};

}  // namespace zor::base
