// The parameter of a colour member: a Long 0xRRGGBB chosen from the sixteen named colours.
#pragma once

#include <cstdint>

#include "zor/base/parameter/integernumberparameter.h"

namespace zor::base {

// Edit text is the (translated) name of a named colour; the shown value of a listed colour is its
// name. The value list is the shared list of named colours, which copies and the stored form hold as
// copies of their own.
class ColorParameter : public LongParameter {
  ZOR_IDENTITY(classid::ColorParameter, u"ColorParameter", LongParameter)
 public:
  // As made for reading: that of a LongParameter.
  ColorParameter() = default;
  // `color` is 0x00BBGGRR (blue in the third byte, red in the lowest): the default becomes 0xRRGGBB. No
  // unit, decimal format, bounds 0 to 0xFFFFFF.
  ColorParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                 const WString& description, const WString& help, const WString& owner, std::int32_t color);
  ColorParameter(const ColorParameter& other) = default;

  // The lowest and third-lowest bytes exchanged: 0x00BBGGRR becomes 0x00RRGGBB and back.
  static std::int32_t swapRedAndBlue(std::int32_t color);

 protected:
  SmartPointer<Storable> createClone() const override;
};

}  // namespace zor::base
