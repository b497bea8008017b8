// The debugger output of the host: standard error, or a sink set by tests.
#pragma once

namespace host {

// Sends one zero-terminated piece. The wide form writes UTF-8. Both use write(2) only,
// so they may be called from a signal handler when no sink is set.
void debugOutput(const char* text);
void debugOutput(const char16_t* text);

// Replaces the destination of both forms (null: standard error). The sink gets UTF-8 text.
using DebugSink = void (*)(const char* utf8, unsigned long length);
void setDebugSink(DebugSink sink);

}  // namespace host
