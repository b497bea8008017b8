// Captions of development-only entries.
#pragma once

#include "zor/types.h"

namespace zor::base {

// The untranslated mark, "(dev) " and the text: shown as "(dev) " and the text, never translated.
WString markDevelopmentText(const WString& text);

}  // namespace zor::base
