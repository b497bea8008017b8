// A test executable for the tests of runshard: $ZOR_PROBE_EXIT names a test that ends the process
// with status 0, $ZOR_PROBE_FAIL one that fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

void act(const char* name) {
  const char* exitIn = std::getenv("ZOR_PROBE_EXIT");
  if (exitIn != nullptr && name == std::string(exitIn)) std::exit(0);
  const char* failIn = std::getenv("ZOR_PROBE_FAIL");
  if (failIn != nullptr && name == std::string(failIn)) ADD_FAILURE() << "asked to fail";
}

TEST(Probe, One) { act("Probe.One"); }
TEST(Probe, Two) { act("Probe.Two"); }
TEST(Probe, DISABLED_Three) { act("Probe.DISABLED_Three"); }
TEST(Probe, Four) { act("Probe.Four"); }
TEST(Probe, Skipped) { GTEST_SKIP() << "skipped on purpose"; }
TEST(Other, Five) { act("Other.Five"); }
TEST(Other, Six) { act("Other.Six"); }

class Param : public testing::TestWithParam<int> {};
TEST_P(Param, Case) { act(("Inst/Param.Case/" + std::to_string(GetParam())).c_str()); }
INSTANTIATE_TEST_SUITE_P(Inst, Param, testing::Values(0, 1));

}  // namespace
