/*
 * Converts a colour given with blue high and red low into the default of a LongParameter, whose
 * value list is the named colour list and whose bounds cover every 24-bit colour.
 */
#include "zor/base/parameter/colorparameter.h"

#include "zor/base/array/array.h"
#include "zor/base/parameter/namedcolors.h"

namespace zor::base {

ColorParameter::ColorParameter(const WString& identifier, const WString& name, bool editable, bool visible,
                               const WString& description, const WString& help, const WString& owner,
                               std::int32_t color)
    : LongParameter(identifier, name, editable, visible, description, help, owner, SmartPointer<Unit>(), Decimal,
                    swapRedAndBlue(color), 0, 0xFFFFFF, namedColorList()) {}

std::int32_t ColorParameter::swapRedAndBlue(std::int32_t color) {
  const auto bits = static_cast<std::uint32_t>(color);
  // Example: 0x00112233 keeps 0x00002200, moves 0x33 up to 0x330000 and 0x11 down to the lowest
  // byte, giving 0x00332211; the top byte passes through unchanged.
  return static_cast<std::int32_t>((bits & 0xFF00FF00U) | ((bits & 0xFFU) << 16) | ((bits >> 16) & 0xFFU));
}

SmartPointer<Storable> ColorParameter::createClone() const { return SmartPointer<Storable>(new ColorParameter(*this)); }

}  // namespace zor::base
