/*
 * Sends each write to the debugger output through os::outputDebugText. The narrow or wide overload
 * is chosen by the type of the text.
 */
#include "zor/base/io/debugstream.h"

#include "zor/os/win32/debugoutput.h"

namespace zor::base {

void DebugStream::write(const char* text, std::uint32_t count) { os::outputDebugText(text, count); }

void DebugStream::write(const char16_t* text, std::uint32_t count) { os::outputDebugText(text, count); }

void DebugStream::write(const std::uint8_t* bytes, std::uint32_t count) {
  // Raw bytes are handed over as narrow text.
  os::outputDebugText(reinterpret_cast<const char*>(bytes), count);
}

}  // namespace zor::base
