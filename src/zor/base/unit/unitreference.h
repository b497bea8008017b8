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
  ZOR_UNIT_PROPERTY_OVERRIDES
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
