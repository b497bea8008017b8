// The zor::Exception that an operation raises and its arguments, for tests that check its details.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "zor/exception.h"

namespace zor::test {

// The zor::Exception (or, asked for, the FatalException) that `operation` raises; a test failure
// when it raises none.
template <class Raised = Exception>
std::optional<Raised> raised(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const Raised& exception) {
    return exception;
  }
  ADD_FAILURE() << "no " << (std::is_same_v<Raised, Exception> ? "zor::Exception" : "fatal error") << " raised";
  return std::nullopt;
}

// The texts of the item's arguments, in order; none when it has no arguments.
inline std::vector<WString> argumentsOf(const LogItemBase& item) {
  std::vector<WString> texts;
  if (const LogArgumentsBase* arguments = item.getArguments()) {
    for (std::size_t i = 0; i < arguments->size(); ++i) texts.push_back(arguments->getArgument(i));
  }
  return texts;
}

}  // namespace zor::test
