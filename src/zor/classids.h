// Class ids of the root namespace zor (namespace id 1).
#pragma once

#include "zor/types.h"

namespace zor::classid {

inline constexpr Uid FatalException = 0x10001;
inline constexpr Uid Exception = 0x10002;
inline constexpr Uid LogItemBase = 0x10003;
inline constexpr Uid LogItem = 0x10004;
inline constexpr Uid Cloneable = 0x10005;
inline constexpr Uid LogDataBase = 0x10006;
inline constexpr Uid LogDataWString = 0x10007;
inline constexpr Uid LogArgumentsBase = 0x10008;

}  // namespace zor::classid
