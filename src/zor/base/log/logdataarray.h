// Log data that is an array.
#pragma once

#include "zor/base/log/storablelogdata.h"

namespace zor::base {

// Holds an array, shared and not copied: copies of the data share it too. Stored as the array element
// "Array"; older files stored the elements themselves, which reading takes over.
class LogDataArray : public StorableLogData {
  ZOR_IDENTITY(classid::LogDataArray, u"LogDataArray", StorableLogData)
 public:
  // A new empty array that allows duplicate identifiers.
  LogDataArray();
  // Holds `array` (a new empty one for null).
  explicit LogDataArray(SmartPointer<Array> array);
  LogDataArray(const LogDataArray& other);
  LogDataArray& operator=(const LogDataArray&) = delete;
  ~LogDataArray() override;

  const SmartPointer<Array>& getArray() const { return array_; }
  LogDataArray* deepCopy() const override { return new LogDataArray(*this); }

  // Adds the held array as "Array".
  void write(Array& array) override;
  // An array of at most one element that holds "Array": the held array becomes that sub-array ("Array"
  // that holds no array raises "Incompatible types.").
  // Anything else is the older form: clones of all its elements are appended to the held array,
  // announced when `notify` is set.
  void read(Array& array, bool notify) override;

 private:
  SmartPointer<Array> array_;
};

}  // namespace zor::base
