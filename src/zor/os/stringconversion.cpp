/*
 * Both functions forward to StringConverter, so their results and errors are exactly
 * StringConverter's.
 */
#include "zor/os/stringconversion.h"

#include "zor/stringconverter.h"

namespace zor::os {

std::string toNarrowString(const WString& text) { return StringConverter::toString(text); }

WString toWideString(const std::string& text) { return StringConverter::toWString(text); }

}  // namespace zor::os
