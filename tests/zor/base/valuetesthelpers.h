// Helpers of the value tests: the raised exception and the texts of a value.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "zor/base/valuetype.h"
#include "zor/exception.h"

namespace zor::base::test {

// The exception `call` raises, or nothing (and a test failure) when it returns.
template <class F>
std::optional<Exception> raisedBy(F&& call) {
  try {
    call();
  } catch (const Exception& e) {
    return e;
  }
  ADD_FAILURE() << "nothing raised";
  return std::nullopt;
}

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

}  // namespace zor::base::test
