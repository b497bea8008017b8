// Static log records of the namespace zor::math.
// One record per line, so that merges of this file stay line by line.
#pragma once

#include "zor/records.h"

namespace zor::math {

inline constexpr NamespaceRecord NS_zor_math{5, "NS_zor_math"};

}  // namespace zor::math
