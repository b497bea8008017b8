// Helpers of the value tests (with zor::test::raised): the description of a raised exception, the
// texts of a value, arrays of values.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/value/valuetype.h"
#include "zor/exception.h"

namespace zor::base::test {

// The exception's reason number, function, class and file as one text, "6 FNC_toInt CLS_Int base/int".
inline std::string describe(const LogItemBase& e) {
  return std::to_string(e.getReason()->number) + " " + e.getFunction()->name + " " + e.getClass()->name + " " +
         e.getFile();
}

// The function of the exception's cause, or "" when there is none.
inline std::string causeFunction(const LogItemBase& e) {
  const auto* cause = dynamic_cast<const LogItem*>(e.getCause());
  return cause == nullptr ? std::string() : std::string(cause->getFunction()->name);
}

inline std::string narrowText(const ValueType& value) {
  std::string text;
  return value.toString(text);
}

inline WString wideText(const ValueType& value) {
  WString text;
  return value.toWString(text);
}

// An array of the given values, without identifiers.
inline SmartPointer<Array> arrayOf(std::vector<std::unique_ptr<ValueType>> values) {
  SmartPointer<Array> array(new Array());
  for (auto& value : values) array->appendValue(std::move(value));
  return array;
}

template <class... V>
SmartPointer<Array> arrayOf(V... values) {
  std::vector<std::unique_ptr<ValueType>> list;
  (list.push_back(std::make_unique<V>(values)), ...);
  return arrayOf(std::move(list));
}

}  // namespace zor::base::test
