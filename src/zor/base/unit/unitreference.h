// The entries of the unit systems: named references to the unit a system uses for a quantity.
#pragma once

#include "zor/base/unit/unit.h"

namespace zor::base {

// A unit as one unit system names it; every property is the target's.
class UnitReference : public Unit {
 public:
  UnitReference(const WString& name, SmartPointer<Unit> unit);

  const WString& getName() const { return name_; }
  const SmartPointer<Unit>& getUnit() const { return unit_; }

  bool isReference() const override;
  UnitId getId() const override;
  QuantityId getQuantityId() const override;
  std::uint8_t getPrecision() const override;
  std::uint8_t getRounding() const override;
  const WString& getSymbol(bool withSeparator) const override;
  const WString& getUnitName() const override;
  const WString& getUnitsName() const override;
  const WString& getAbbreviation() const override;
  double getOffset() const override;
  double getFactor() const override;
  // "UnitReference", the system name in double quotes, then "---> " and the target's dump.
  WString dump() const override;

  // The entry of the system for the quantity. A quantity without any entry raises "Quantity not
  // found.", a system without an entry for it "Unit not found.".
  static SmartPointer<Unit> get(const WString& systemName, QuantityId quantity);

 private:
  WString name_;
  SmartPointer<Unit> unit_;
};

// A new reference named systemName to the unit, entered for the unit's quantity under that name (an
// earlier entry is replaced); answers it. Safe from any thread.
SmartPointer<Unit> registerUnitSystemEntry(const WString& systemName, const SmartPointer<Unit>& unit);

}  // namespace zor::base
