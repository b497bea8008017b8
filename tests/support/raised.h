// The zor::Exception that an operation raises, for tests that check its details.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>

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

}  // namespace zor::test
