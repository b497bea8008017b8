// String templates on hostile texts and parameters, as an install script's paths are expanded:
// names and values from the input, every repeat limit a caller may give.
//
// Input: a byte of options (bits 0-2 the count of parameters, bits 3-4 the repeat limit, bit 5
// a template object instead of the static form), the parameters as name and value fields (each a
// length byte, then 16-bit units least significant byte first), then the text.
#include <cstdint>
#include <memory>

#include "fuzzsupport.h"
#include "zor/base/array/array.h"
#include "zor/base/text/wstringtemplate.h"
#include "zor/base/value/textvalues.h"

namespace {

using zor::WString;
using zor::base::Array;
using zor::base::SmartPointer;
using zor::base::WStringTemplate;
using zor::fuzz::attempt;
using zor::fuzz::Pieces;
using zor::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1u << 16) return 0;
  Pieces input(data, size);
  const std::uint8_t options = input.byte();
  const unsigned count = options & 7;
  const std::uint32_t limit = (options >> 3) & 3;

  SmartPointer<Array> parameters(new Array());
  for (unsigned i = 0; i < count; ++i) {
    const WString name = input.wideField();
    const WString value = input.wideField();
    // A name given twice is refused by the array; an empty one names nothing.
    attempt([&] { parameters->appendValue(name, std::make_unique<zor::base::WStringValue>(value)); });
  }
  const WString text = input.wideRest();

  WString expanded;
  bool done = false;
  if ((options & 0x20) != 0) {
    WStringTemplate object;
    object.setParameterArray(parameters);
    done = attempt([&] { expanded = object.expand(text, limit); });
  } else {
    done = attempt([&] { expanded = WStringTemplate::expandText(text, *parameters, limit); });
  }
  if (done) require(expanded.size() <= std::max<std::size_t>(text.size(), WStringTemplate::maximumLength),
                    "the expanded text stays within the maximum");
  if (done && parameters->size() == 0) require(expanded == text, "without parameters the text stays");
  return 0;
}
