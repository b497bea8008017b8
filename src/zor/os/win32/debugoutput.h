// Text for an attached debugger.
#pragma once

#include <cstddef>

namespace zor::os {

// Sends count characters in pieces of at most 1023, each ended with a zero. A count of 0 sends nothing.
void outputDebugText(const char* text, std::size_t count);
void outputDebugText(const char16_t* text, std::size_t count);

}  // namespace zor::os
