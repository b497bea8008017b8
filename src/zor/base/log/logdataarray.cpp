/*
 * Wraps a shared Array as log data, stored under one key. Reading accepts both this form and the
 * older one, where the elements were stored directly.
 */
#include "zor/base/log/logdataarray.h"

#include <utility>

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {

namespace {

const WString arrayKey = u"Array";

}  // namespace

// Duplicate identifiers are allowed, so the older form's elements can be appended as they are.
LogDataArray::LogDataArray() : array_(newArrayAllowingDuplicateIds()) {}

// A null array is replaced, so array_ is never null.
LogDataArray::LogDataArray(SmartPointer<Array> array)
    : array_(array.isValid() ? std::move(array) : newArrayAllowingDuplicateIds()) {}

LogDataArray::LogDataArray(const LogDataArray& other) : StorableLogData(other), array_(other.array_) {}

LogDataArray::~LogDataArray() = default;

void LogDataArray::write(Array& array) { array.addArray(arrayKey, array_, undefinedIid); }

void LogDataArray::read(Array& array, bool notify) {
  // Example: {"Array": [...]} is the current form. {"A": 1, "B": 2} is the older form, and its
  // elements are appended.
  if (array.size() <= 1 && array.contains(arrayKey)) {
    SmartPointer<Array> held = array.getArray(arrayKey);
    // Stored data comes from outside: "Array" may hold anything.
    if (!held.isValid()) raise(MSG_IncompatibleTypes, FNC_read, CLS_LogDataArray, "base/storablelogdata", 151);
    // The previously held array is replaced, not merged; other copies of this data keep sharing
    // the old one.
    array_ = held;
    return;
  }
  array_->append(array, true, notify ? undefinedIid : noNotification);
}

}  // namespace zor::base
