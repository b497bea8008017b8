// Runs a scenario in a fresh process: for tests of process-wide state (the event post thread, the
// global permission senders) that an earlier test in the same process may hold or that the
// scenario would leave behind. The scenario's failures fail the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace zor::test {

inline void inFreshProcess(void (*scenario)()) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        scenario();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace zor::test
