// Static log records of the namespace zor::app.
// One record per line, so that merges of this file stay line by line.
#pragma once

#include "zor/records.h"

namespace zor::app {

inline constexpr NamespaceRecord NS_zor_app{50, "NS_zor_app"};

}  // namespace zor::app
