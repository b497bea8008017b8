// The source of the units in which a record's numbers are shown: nominal values and deviations.
#pragma once

#include "zor/base/memory/smartpointer.h"
#include "zor/base/unit/unit.h"

namespace zor::base {

// Either unit may be null when the provider has none for the quantity.
class UnitProvider {
 public:
  virtual ~UnitProvider() = default;
  virtual SmartPointer<Unit> getNominalUnit(QuantityId quantity) = 0;
  virtual SmartPointer<Unit> getDeviationUnit(QuantityId quantity) = 0;
};

}  // namespace zor::base
