/*
 * Prefixes a caption with the untranslated mark and a development tag.
 */
#include "zor/base/text/developmenttext.h"

#include "zor/translate.h"

namespace zor::base {

WString markDevelopmentText(const WString& text) { return untranslatedMark() + u"(dev) " + text; }

}  // namespace zor::base
