// Wall clock of the host.
#pragma once

#include <cstdint>

namespace host {

// Seconds since 1970-01-01 00:00:00 UTC.
std::int64_t currentTime();

}  // namespace host
