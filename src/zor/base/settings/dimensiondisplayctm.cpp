/*
 * Pairs two DimensionCtm records under "Nominal" and "Deviation" for one quantity. initialise
 * builds both from the quantity's display unit. getMember fetches either one as a DimensionCtm,
 * and the unit, quantity, parameter and display-name queries all go through it; getQuantity and
 * getDisplayName look only at "Nominal".
 */
#include "zor/base/settings/dimensiondisplayctm.h"

#include "zor/base/parameter/customizableparameter.h"
#include "zor/base/parameter/parameteroptions.h"
#include "zor/base/unit/unitmanager.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/dimensiondisplayctm";

constexpr const char16_t* nominalKey = u"Nominal";
constexpr const char16_t* deviationKey = u"Deviation";

}  // namespace

DimensionDisplayCtm::DimensionDisplayCtm() = default;

DimensionDisplayCtm::DimensionDisplayCtm(std::int32_t quantity, bool withUnit) {
  // The qualified call names this class's initialise. A virtual call made inside a constructor
  // would reach no override anyway.
  DimensionDisplayCtm::initialise(quantity, withUnit);
}

DimensionDisplayCtm::DimensionDisplayCtm(const DimensionDisplayCtm& source, bool copyElements,
                                         CloneContext* cloneContext)
    : Element(source, copyElements, cloneContext) {}

DimensionDisplayCtm::~DimensionDisplayCtm() = default;

void DimensionDisplayCtm::initialise(std::int32_t quantity, bool withUnit) {
  // The quantity is checked before getDisplayUnit runs, so an invalid id raises before any member
  // is added.
  const SmartPointer<Unit> unit = getDisplayUnit(DimensionCtm::checkQuantity(quantity, FNC_initialise));
  for (const char16_t* key : {nominalKey, deviationKey}) {
    // Each key gets its own new DimensionCtm, but both take the same display unit id and
    // precision. Changing one member later leaves the other as it is.
    addArray(key, SmartPointer<Array>(new DimensionCtm(quantity, withUnit, unit->getId(), unit->getPrecision())),
             noNotification);
  }
  setModified();
}

void DimensionDisplayCtm::setDefaults() { initialise(1, true); }

SmartPointer<DimensionCtm> DimensionDisplayCtm::getMember(bool deviation) const {
  ReadLock lock(*this);
  // Reads the chosen key as a DimensionCtm; a member of another kind raises with this class, this
  // file and getMember's function record.
  return getMemberAs<DimensionCtm>(*this, deviation ? deviationKey : nominalKey, u"DimensionCtm", FNC_getMember,
                                   CLS_DimensionDisplayCtm, kFile, 118);
}

// The quantity of "Deviation" is never read here, so only "Nominal" decides it.
QuantityId DimensionDisplayCtm::getQuantity() const { return getMember(false)->getQuantity(); }

SmartPointer<Unit> DimensionDisplayCtm::getUnit(bool deviation) const {
  ReadLock lock(*this);
  return getMember(deviation)->getUnit();
}

void DimensionDisplayCtm::fillParameterSet(const ParameterOptions& options, ParameterSet& set,
                                           const Iid& originator) {
  ReadLock lock(*this);
  // One parameter variable is handed to both addParameterTo calls in turn, nominal first and then
  // deviation.
  SmartPointer<CustomizableParameter> parameter;
  getMember(false)->addParameterTo(parameter, nominalKey, nominalKey, options, u"Nominal display settings", set,
                                   originator);
  getMember(true)->addParameterTo(parameter, deviationKey, deviationKey, options, u"Deviation display settings", set,
                                  originator);
}

// The name comes from the quantity of "Nominal", via Quantity::getName.
DisplayName DimensionDisplayCtm::getDisplayName() const { return DisplayName(Quantity::getName(getQuantity())); }

}  // namespace zor::base
