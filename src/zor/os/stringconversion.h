// Text conversion at the operating system's edge: wide text to the narrow form and back.
#pragma once

#include <string>

#include "zor/types.h"

namespace zor::os {

// The conversions of StringConverter::toString and StringConverter::toWString: invalid input raises
// "String contains invalid wide characters." or "String contains invalid multi byte characters.".
std::string toNarrowString(const WString& text);
WString toWideString(const std::string& text);

}  // namespace zor::os
