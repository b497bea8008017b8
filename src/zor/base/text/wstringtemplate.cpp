#include "zor/base/text/wstringtemplate.h"

#include "zor/base/array/array.h"
#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base {

namespace {

const WString& marker() {
  static const WString text = u"@#$%";
  return text;
}

// Used when the text to expand already holds the usual marker.
const WString& alternativeMarker() {
  static const WString text = u"%$\uE002&^";
  return text;
}

// Every occurrence of `pattern` replaced, as StringConverter::replaceAll does; the growth is counted
// first, and a result longer than the maximum raises before anything is built.
WString replaceBounded(const WString& text, const WString& pattern, const WString& replacement) {
  if (replacement.size() > pattern.size()) {
    std::size_t length = text.size();
    for (std::size_t at = text.find(pattern); at != WString::npos; at = text.find(pattern, at + pattern.size())) {
      length += replacement.size() - pattern.size();
      if (length > WStringTemplate::maximumLength) {
        raise(MSG_ExpandedTextTooLong, FNC_expandText, CLS_WStringTemplate, "base/wstringtemplate", 31,
              std::make_unique<LogArguments>(WStringTemplate::maximumLength));
      }
    }
  }
  return StringConverter::replaceAll(text, pattern, replacement);
}

}  // namespace

WStringTemplate::WStringTemplate() : parameters_(new Array()) {}

WStringTemplate::~WStringTemplate() = default;

void WStringTemplate::setParameterArray(const SmartPointer<Array>& parameters) { parameters_ = parameters; }

WString WStringTemplate::expand(const WString& text, std::uint32_t limit) const {
  return expandText(text, *parameters_.getValidBody(), limit);
}

WString WStringTemplate::expandText(const WString& text, const Array& parameters, std::uint32_t limit) {
  WString result = text;
  const WString& mark = text.find(marker()) != WString::npos ? alternativeMarker() : marker();
  const std::uint32_t count = parameters.size();
  if (limit == 0) limit = count + 1;
  bool changed = true;
  for (std::uint32_t repetitions = 0; changed && repetitions < limit; ++repetitions) {
    changed = false;
    // First every name becomes a numbered marker, so that a value put in below is not searched for
    // names in the same repetition.
    for (std::uint32_t i = 0; i < count; ++i) {
      if (!parameters.hasId(i)) continue;
      const WString& name = parameters.getId(i);
      if (name.empty() || result.find(name) == WString::npos) continue;
      result = replaceBounded(result, name, mark + StringConverter::toWString(i) + mark);
      changed = true;
    }
    if (!changed) break;
    for (std::uint32_t j = 0; j < count; ++j) {
      const WString placeholder = mark + StringConverter::toWString(j) + mark;
      if (result.find(placeholder) == WString::npos) continue;
      result = replaceBounded(result, placeholder, parameters.getWString(j));
    }
  }
  return result;
}

}  // namespace zor::base
