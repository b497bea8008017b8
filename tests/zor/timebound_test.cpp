#include "support/timebound.h"

#include <gtest/gtest.h>

namespace zor::test {
namespace {

// Whichever compiler builds the sanitizer build, its time bounds allow for its slowness.
TEST(TimeBound, SeesTheSanitizerOfTheBuild) {
#if defined(ZOR_TEST_SANITIZER_BUILD)
  EXPECT_TRUE(sanitized);
  EXPECT_EQ(timeBound(std::chrono::milliseconds(100)), std::chrono::milliseconds(2000));
#else
  EXPECT_FALSE(sanitized);
  EXPECT_EQ(timeBound(std::chrono::milliseconds(100)), std::chrono::milliseconds(500));
#endif
}

}  // namespace
}  // namespace zor::test
