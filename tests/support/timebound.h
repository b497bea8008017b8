// Bounds for tests that guard against work growing without limit (quadratic walks, hostile input).
#pragma once

#include <chrono>

namespace zor::test {

// The bound of a case that takes well under `quiet` on a quiet machine: a generous multiple of it,
// so that a loaded machine or the sanitizer build (several times slower) does not fail the test,
// yet far below what the fault it guards against takes (minutes, or no end at all).
constexpr std::chrono::milliseconds timeBound(std::chrono::milliseconds quiet) {
#if defined(__SANITIZE_ADDRESS__)
  return quiet * 20;
#else
  return quiet * 5;
#endif
}

}  // namespace zor::test
