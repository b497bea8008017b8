// The display settings of the dimensions of one kind of measurement, as a collection element that
// answers which units numbers are shown in.
#pragma once

#include "zor/base/record/listelement.h"
#include "zor/base/settings/dimensiondisplayctm.h"
#include "zor/base/unit/unitprovider.h"

namespace zor::base {

// Stored keys: "Angle", "Length" and "Multiplier", each a DimensionDisplayCtm of that quantity. Positive
// Length is shown as Length is.
class DimensionSettingsElement : public ListElement, public UnitProvider {
  ZOR_IDENTITY(classid::DimensionSettingsElement, u"DimensionSettingsElement", ListElement)
 public:
  DimensionSettingsElement();
  DimensionSettingsElement(const DimensionSettingsElement& source, bool copyElements, CloneContext* cloneContext);
  ~DimensionSettingsElement() override;

  ZOR_ARRAY_CREATE_CLONE(DimensionSettingsElement)

  // The three display settings in their display units; then tracking on.
  void setDefaults() override;

  // The settings of Length, Angle or Multiplier; null for any other quantity. A member of another kind
  // raises "The member '[%1|Identifier]' is not a [%2|Class name].".
  SmartPointer<DimensionDisplayCtm> getDisplaySettings(QuantityId quantity) const;
  // The unit of the quantity's settings (Positive Length: the Length unit, of quantity Positive
  // Length); null for a quantity without settings.
  SmartPointer<Unit> getNominalUnit(QuantityId quantity) override;
  SmartPointer<Unit> getDeviationUnit(QuantityId quantity) override;

  // "Dimension Settings".
  WString getTypeText() const override;
  bool isListed() const override;
  // The parameters of "Angle", "Length" and "Multiplier", each describing its member.
  void fillParameterSet(const ParameterOptions& options, ParameterSet& set, const Iid& originator) override;

 private:
  SmartPointer<Unit> unitOf(QuantityId quantity, bool deviation) const;
};

}  // namespace zor::base
