/*
 * Keeps each argument as an unnamed wide text in an array. assign and read build a new array and
 * swap it in only once it is complete.
 */
#include "zor/base/log/storablelogarguments.h"

#include <algorithm>
#include <cstdint>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/log/storablelogdata.h"

namespace zor::base {

StorableLogArguments::StorableLogArguments() : array_(newArrayAllowingDuplicateIds()) {}

StorableLogArguments::StorableLogArguments(const StorableLogArguments& other)
    : LogArgumentsBase(other), ArraySupport(other) {
  other.array_->cloneWithLinks(array_, false, true);
}

StorableLogArguments::~StorableLogArguments() = default;

std::size_t StorableLogArguments::size() const { return array_->size(); }

WString StorableLogArguments::getArgument(std::size_t index) const {
  // Indices beyond 32 bits are clamped to UINT32_MAX rather than wrapped, so index 2^32 raises an
  // index error instead of reading argument 0.
  return array_->getWString(static_cast<std::uint32_t>(std::min<std::size_t>(index, UINT32_MAX)));
}

void StorableLogArguments::assign(const LogArgumentsBase& other) {
  SmartPointer<Array> texts = newArrayAllowingDuplicateIds();
  // Each argument is converted to text through getArgument, so only the texts of the source's
  // arguments are kept.
  for (std::size_t i = 0; i < other.size(); ++i) texts->addWString(other.getArgument(i), noNotification);
  array_ = texts;
}

SmartPointer<Array> StorableLogArguments::toArray() { return toLogPartArray(*this, getClassId()); }

void StorableLogArguments::write(Array& array) { array.append(*array_, true, undefinedIid); }

void StorableLogArguments::read(Array& array, bool) {
  SmartPointer<Array> texts = newArrayAllowingDuplicateIds();
  for (std::uint32_t i = 0; i < array.size(); ++i) texts->addWString(array.getWString(i), noNotification);
  array_ = texts;
}

}  // namespace zor::base
