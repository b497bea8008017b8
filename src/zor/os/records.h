// Static log records of the namespace zor::os.
// One record per line, so that merges of this file stay line by line.
#pragma once

#include "zor/records.h"

namespace zor::os {

inline constexpr NamespaceRecord NS_zor_os{48, "NS_zor_os"};

}  // namespace zor::os
