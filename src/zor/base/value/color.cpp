/*
 * Writes a colour as "#" followed by its packed RGB value in hexadecimal.
 */
#include "zor/base/value/color.h"

#include "zor/stringconverter.h"

namespace zor::base {

WString toColorText(const Color& color) { return u"#" + StringConverter::uintToHexWString(color.toRgb(), true, 6); }

}  // namespace zor::base
