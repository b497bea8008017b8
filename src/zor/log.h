// Log writing hooks.
#pragma once

#include "zor/types.h"

namespace zor {

// The process-wide context callback (a stack-trace provider); null when none is installed.
using ContextCallback = WString (*)();
void setContextCallback(ContextCallback callback);
ContextCallback getContextCallback();

// The callback's text, or an empty text without a callback.
WString contextText();

}  // namespace zor
