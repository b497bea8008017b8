// Test main: a fixed time zone, the "C" locale and a drive C of its own before any test runs,
// so that no test touches the user's simulated drive.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  std::setlocale(LC_ALL, "C");

  // A child that a death test starts (a fresh process of this executable) shares its parent's
  // drive: the child may end without returning here, and the parent removes the drive.
  std::string drive;
  if (std::getenv("ZOR_TEST_MAIN_DRIVE") == nullptr) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zor-tests-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) {
      drive = pattern;
      ::setenv("ZOR_TEST_MAIN_DRIVE", drive.c_str(), 1);
      ::setenv("ZOR_DRIVE_C", (drive + "/drive_c").c_str(), 1);
    }
  }

  ::testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();

  if (!drive.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(drive, ignored);
  }
  return result;
}
