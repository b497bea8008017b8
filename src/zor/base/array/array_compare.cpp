// The structural comparison of two arrays.
#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/array/arraywalk.h"
#include "zor/base/value/valueenum.h"

namespace zor::base {

namespace {

struct CompareWalk {};
using ComparedPair = std::pair<const Array*, const Array*>;

constexpr std::int32_t sizesDiffer = 21;
constexpr std::int32_t identifiersDiffer = 11;
// An array value without array orders before one with an array.
constexpr std::int32_t arrayMissing = 2;

// Matching 3 compares identifiers before the values: one with an identifier orders after one without.
std::int32_t compareIds(const ArrayElement& mine, const ArrayElement& theirs) {
  const WString* a = mine.findId();
  const WString* b = theirs.findId();
  if (a != nullptr && b == nullptr) return identifiersDiffer;
  if (a == nullptr && b != nullptr) return -identifiersDiffer;
  if (a != nullptr && *a != *b) return *a < *b ? -identifiersDiffer : identifiersDiffer;
  return 0;
}

std::int32_t compareElements(const ArrayElement& mine, const ArrayElement& theirs, bool recurse,
                             std::int32_t matching) {
  if (matching == 3) {
    if (const std::int32_t result = compareIds(mine, theirs)) return result;
  }
  const ValueType& a = *mine.getValue();
  const ValueType& b = *theirs.getValue();
  if (a.getType() == ValueEnum::Array && b.getType() == ValueEnum::Array) {
    if (!recurse) return 0;
    SmartPointer<Array> nestedA;
    SmartPointer<Array> nestedB;
    a.toArray(nestedA, false);
    b.toArray(nestedB, false);
    if (!nestedA.isValid() || !nestedB.isValid()) {
      if (nestedA.isValid() == nestedB.isValid()) return 0;
      return nestedA.isValid() ? arrayMissing : -arrayMissing;
    }
    return nestedA->compare(*nestedB, false, recurse, matching);
  }
  return a.compareWith(b);
}

}  // namespace

std::int32_t Array::compare(const Array& other, bool allowFewer, bool recurse, std::int32_t matching) const {
  if (this == &other) return 0;
  // A pair that is being compared further up was reached again through arrays that contain
  // themselves: this path adds no difference of its own.
  ArrayWalk<CompareWalk, ComparedPair> walk(ComparedPair(this, &other));
  if (!walk.entered()) return 0;

  const std::uint32_t n = size();
  const std::uint32_t m = other.size();
  if (allowFewer ? n < m : n != m) return n < m ? -sizesDiffer : sizesDiffer;

  if (matching == 1) {
    for (const std::unique_ptr<ArrayElement>& theirs : other.elements_) {
      const WString* id = theirs->findId();
      if (id == nullptr) return identifiersDiffer;
      const ArrayElement* mine = locate(*id);
      if (mine == nullptr) return -identifiersDiffer;
      if (const std::int32_t result = compareElements(*mine, *theirs, recurse, matching)) return result;
    }
    return 0;
  }
  for (std::uint32_t i = 0; i < m; ++i) {
    if (const std::int32_t result = compareElements(*elements_[i], *other.elements_[i], recurse, matching)) {
      return result;
    }
  }
  return 0;
}

bool Array::operator==(const Array& other) const { return compare(other, false, true, 3) == 0; }

}  // namespace zor::base
