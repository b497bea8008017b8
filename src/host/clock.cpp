#include "host/clock.h"

#include <ctime>

namespace host {

// The same clock as the file times: time() may read a coarser clock that lags behind it
// across a second boundary.
std::int64_t currentTime() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec);
}

}  // namespace host
