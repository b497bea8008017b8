/*
 * Stores an RGB colour as three UChar elements, "Red", "Green" and "Blue". initialise writes them
 * and then switches tracking on, setDefaults stores 0, 0, 0, and fillParameterSet turns each key
 * into one UCharParameter.
 */
#include "zor/base/settings/colorctm.h"

#include "zor/base/parameter/integernumberparameter.h"
#include "zor/base/parameter/parameteroptions.h"
#include "zor/base/parameter/parameterset.h"

namespace zor::base {

namespace {

// The red, green, blue order here is the order of both the stored elements and the parameters.
constexpr const char16_t* keys[] = {u"Red", u"Green", u"Blue"};

}  // namespace

ColorCtm::ColorCtm() = default;

ColorCtm::ColorCtm(const ColorCtm& source, bool copyElements, CloneContext* cloneContext)
    : Structured(source, copyElements, cloneContext) {}

ColorCtm::~ColorCtm() = default;

void ColorCtm::initialise(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  addUChar(keys[0], red, noNotification);
  addUChar(keys[1], green, noNotification);
  addUChar(keys[2], blue, noNotification);
  // The three adds pass noNotification; setModified runs once after all three exist.
  setModified();
}

void ColorCtm::initialise(const Color& color) { initialise(color.red, color.green, color.blue); }

void ColorCtm::setDefaults() { initialise(0, 0, 0); }

void ColorCtm::fillParameterSet(const ParameterOptions& options, ParameterSet& set, const Iid& originator) {
  for (const char16_t* key : keys) {
    // The key serves as name, title and description. Editable and visible come from options, and
    // the range is 0 to 255, the full byte.
    set.add(SmartPointer<Parameter>(new UCharParameter(key, key, options.isEditable(), options.isVisible(), key,
                                                       WString(), WString(), SmartPointer<Unit>(), 0, 0, 0, 255)),
            originator);
  }
}

}  // namespace zor::base
