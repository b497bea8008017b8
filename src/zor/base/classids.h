// Class ids of the namespace zor::base (namespace id 2).
#pragma once

#include "zor/types.h"

namespace zor::base::classid {

inline constexpr Uid Storable = 0x20013;

}  // namespace zor::base::classid
