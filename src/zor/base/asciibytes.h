// Text to password bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "zor/types.h"

namespace zor::base {

// One byte per character: the low 7 bits of each 16-bit unit.
std::vector<std::uint8_t> toAsciiBytes(const WString& text);

}  // namespace zor::base
