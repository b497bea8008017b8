// The zor::Exception that an operation raises and its arguments, for tests that check its details.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "zor/exception.h"

namespace zor::test {

// The zor::Exception that `operation` raises; a test failure when it raises none.
inline std::optional<Exception> raised(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const Exception& exception) {
    return exception;
  }
  ADD_FAILURE() << "no zor::Exception raised";
  return std::nullopt;
}

// The texts of the item's arguments, in order; none when it has no arguments.
inline std::vector<WString> argumentsOf(const LogItemBase& item) {
  std::vector<WString> texts;
  if (const LogArguments* arguments = item.getArguments()) {
    for (std::size_t i = 0; i < arguments->size(); ++i) texts.push_back(arguments->getArgument(i));
  }
  return texts;
}

}  // namespace zor::test
