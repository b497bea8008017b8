/*
 * Holds one trimming rule and applies it through StringConverter::trim; write and read keep it
 * under three array keys.
 */
#include "zor/base/parameter/wstringtrimmer.h"

#include "zor/base/array/array.h"
#include "zor/base/event/event.h"
#include "zor/stringconverter.h"

namespace zor::base {

WStringTrimmer::~WStringTrimmer() = default;

WString WStringTrimmer::trim(const WString& text) const {
  return StringConverter::trim(text, trailing_, leading_, what_);
}

void WStringTrimmer::write(Array& array) {
  array.addBool(u"trailing", trailing_, undefinedIid);
  array.addBool(u"leading", leading_, undefinedIid);
  array.addWChar(u"what", what_, undefinedIid);
}

void WStringTrimmer::read(Array& array, bool) {
  // Every key is read before any assignment, so a failing get leaves all three members as they
  // were.
  const bool trailing = array.getBool(u"trailing");
  const bool leading = array.getBool(u"leading");
  const char16_t what = array.getWChar(u"what");
  trailing_ = trailing;
  leading_ = leading;
  what_ = what;
}

}  // namespace zor::base
