// Static log records of the namespace zor::base.
#pragma once

#include "zor/records.h"

namespace zor::base {

inline constexpr NamespaceRecord NS_zor_base{2, "NS_zor_base"};

}  // namespace zor::base
