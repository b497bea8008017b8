// The settings record of an RGB colour.
#pragma once

#include <cstdint>

#include "zor/base/settings/structured.h"
#include "zor/base/value/color.h"

namespace zor::base {

// Stored keys: "Red", "Green" and "Blue", UChar each.
class ColorCtm : public Structured {
  ZOR_IDENTITY(classid::ColorCtm, u"ColorCtm", Structured)
 public:
  ColorCtm();
  ColorCtm(const ColorCtm& source, bool copyElements, CloneContext* cloneContext);
  ~ColorCtm() override;

  ZOR_ARRAY_CREATE_CLONE(ColorCtm)

  // Adds the three bytes; then tracking on.
  virtual void initialise(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
  virtual void initialise(const Color& color);
  // Black.
  void setDefaults() override;

  // "Red", "Green" and "Blue", UCharParameters of 0 to 255.
  void fillParameterSet(const ParameterOptions& options, ParameterSet& set, const Iid& originator) override;
};

}  // namespace zor::base
