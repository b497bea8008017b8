#include "host/clock.h"

#include <ctime>

namespace host {

std::int64_t currentTime() { return static_cast<std::int64_t>(::time(nullptr)); }

}  // namespace host
