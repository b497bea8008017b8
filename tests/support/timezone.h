// Runs a test in another local time zone (a TZ value) for the guard's lifetime; the test main sets
// TZ=UTC, which the guard puts back.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace zor::test {

class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;
  ~TimeZone() {
    setenv("TZ", previous_.c_str(), 1);
    tzset();
  }

 private:
  std::string previous_ = "UTC";
};

}  // namespace zor::test
