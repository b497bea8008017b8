// The display settings of one quantity: one for nominal values and one for deviations.
#pragma once

#include <cstdint>

#include "zor/base/record/element.h"
#include "zor/base/settings/dimensionctm.h"

namespace zor::base {

// Stored keys: "Nominal" and "Deviation", each a DimensionCtm. A member of another kind raises "The
// member '[%1|Identifier]' is not a [%2|Class name].".
class DimensionDisplayCtm : public Element {
  ZOR_IDENTITY(classid::DimensionDisplayCtm, u"DimensionDisplayCtm", Element)
 public:
  DimensionDisplayCtm();
  DimensionDisplayCtm(std::int32_t quantity, bool withUnit);
  DimensionDisplayCtm(const DimensionDisplayCtm& source, bool copyElements, CloneContext* cloneContext);
  ~DimensionDisplayCtm() override;

  ZOR_ARRAY_CREATE_CLONE(DimensionDisplayCtm)

  // Both members in the quantity's display unit with its precision; then tracking on.
  virtual void initialise(std::int32_t quantity, bool withUnit);
  // Length.
  void setDefaults() override;

  SmartPointer<DimensionCtm> getMember(bool deviation) const;
  // The quantity of "Nominal".
  QuantityId getQuantity() const;
  SmartPointer<Unit> getUnit(bool deviation) const;

  // The parameters of "Nominal" and "Deviation", each describing its member's own members.
  void fillParameterSet(const ParameterOptions& options, ParameterSet& set, const Iid& originator) override;
  // The quantity's name.
  DisplayName getDisplayName() const override;
};

}  // namespace zor::base
