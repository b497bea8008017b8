/*
 * Holds one DimensionDisplayCtm per quantity with settings (Angle, Length, Multiplier), each
 * stored as an array member keyed by Quantity::getName, and answers unit and parameter queries
 * from them. setDefaults adds those members; getDisplaySettings reads them back through
 * getMemberAs. getNominalUnit and getDeviationUnit share unitOf, which derives Positive Length
 * from the Length member.
 */
#include "zor/base/settings/dimensionsettingselement.h"

#include "zor/base/parameter/customizableparameter.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/dimensionsettingselement";

constexpr QuantityId length = 1;
constexpr QuantityId positiveLength = 8;
constexpr QuantityId angle = 9;
constexpr QuantityId multiplier = 12;

// The quantities with settings, in member order.
constexpr QuantityId members[] = {angle, length, multiplier};

}  // namespace

DimensionSettingsElement::DimensionSettingsElement() = default;

DimensionSettingsElement::DimensionSettingsElement(const DimensionSettingsElement& source, bool copyElements,
                                                   CloneContext* cloneContext)
    : ListElement(source, copyElements, cloneContext) {}

DimensionSettingsElement::~DimensionSettingsElement() = default;

void DimensionSettingsElement::setDefaults() {
  for (QuantityId quantity : members) {
    // Added silently, in the order of members; ListElement::setDefaults runs only after all three
    // exist.
    addArray(Quantity::getName(quantity), SmartPointer<Array>(new DimensionDisplayCtm(quantity, true)), noNotification);
  }
  ListElement::setDefaults();
}

SmartPointer<DimensionDisplayCtm> DimensionSettingsElement::getDisplaySettings(QuantityId quantity) const {
  // Any other quantity returns null at once, without taking the lock or looking up a member.
  if (quantity != length && quantity != angle && quantity != multiplier) return SmartPointer<DimensionDisplayCtm>();
  ReadLock lock(*this);
  return getMemberAs<DimensionDisplayCtm>(*this, Quantity::getName(quantity), u"DimensionDisplayCtm",
                                          FNC_getDisplaySettings, CLS_DimensionSettingsElement, kFile, 165);
}

SmartPointer<Unit> DimensionSettingsElement::unitOf(QuantityId quantity, bool deviation) const {
  ReadLock lock(*this);
  // Positive Length has no member of its own: it takes the Length unit's id and precision and asks
  // for that unit under the Positive Length quantity.
  if (quantity == positiveLength) {
    const SmartPointer<Unit> unit = getDisplaySettings(length)->getUnit(deviation);
    return getUnitDefinition(unit->getId(), positiveLength, unit->getPrecision(), Unit::none);
  }
  const SmartPointer<DimensionDisplayCtm> settings = getDisplaySettings(quantity);
  // A quantity without settings yields a null unit rather than a raise.
  return settings.isValid() ? settings->getUnit(deviation) : SmartPointer<Unit>();
}

SmartPointer<Unit> DimensionSettingsElement::getNominalUnit(QuantityId quantity) { return unitOf(quantity, false); }

SmartPointer<Unit> DimensionSettingsElement::getDeviationUnit(QuantityId quantity) { return unitOf(quantity, true); }

WString DimensionSettingsElement::getTypeText() const { return u"Dimension Settings"; }

bool DimensionSettingsElement::isListed() const { return true; }

void DimensionSettingsElement::fillParameterSet(const ParameterOptions& options, ParameterSet& set,
                                                const Iid& originator) {
  ReadLock lock(*this);
  SmartPointer<CustomizableParameter> parameter;
  for (QuantityId quantity : members) {
    const WString key = Quantity::getName(quantity);
    // Each member adds its own parameters, with its quantity name as both key and label; the same
    // parameter pointer is passed to every call.
    getDisplaySettings(quantity)->addParameterTo(parameter, key, key, options, WString(), set, originator);
  }
}

}  // namespace zor::base
