// Start-up of every fuzz target: a fixed time zone, the "C" locale and a drive C of its own, so
// that runs repeat exactly and never touch the user's simulated drive.
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

#include <unistd.h>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  std::setlocale(LC_ALL, "C");
  const char* tmp = std::getenv("TMPDIR");
  const std::string drive = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/zor-fuzz-drive-c-" +
                            std::to_string(::getpid());
  ::setenv("ZOR_DRIVE_C", drive.c_str(), 1);
  return 0;
}
