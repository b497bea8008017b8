// The packed time of log items stored by older versions.
#pragma once

#include <cstdint>

#include "zor/ansitime.h"

namespace zor::base {

// Bit 0 is the daylight-saving flag; the rest holds, by successive division, seconds (60), minutes
// (60), hours (24), day of month (31, from 1), month (12, from January) and the years since 1970, as
// a local calendar time. A time that an AnsiTime cannot hold (before the epoch, as the first hours of
// 1 January 1970 are east of Greenwich) gives an invalid time.
AnsiTime decodeLegacyLogTime(std::uint32_t packed);

}  // namespace zor::base
