// Bounds for tests that guard against work growing without limit (quadratic walks, hostile input).
#pragma once

#include <chrono>

// Whether the address sanitizer is compiled in: g++ defines a macro, clang answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZOR_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZOR_TEST_SANITIZED 1
#endif
#endif

namespace zor::test {

inline constexpr bool sanitized =
#if defined(ZOR_TEST_SANITIZED)
    true;
#else
    false;
#endif

// The bound of a case that takes well under `quiet` on a quiet machine: a generous multiple of it,
// so that a loaded machine or the sanitizer build (several times slower) does not fail the test,
// yet far below what the fault it guards against takes (minutes, or no end at all).
constexpr std::chrono::milliseconds timeBound(std::chrono::milliseconds quiet) {
  return quiet * (sanitized ? 20 : 5);
}

}  // namespace zor::test
