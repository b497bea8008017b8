// The unit systems "default" (the units numbers are stored in) and "display" (the units they are
// shown in), conversion between units of one quantity, and the unit texts of a quantity.
#pragma once

#include <vector>

#include "zor/base/unit/unit.h"

namespace zor::base {

class UnitManager {
 public:
  UnitManager() = delete;

  // The unit of the quantity in the named system; both systems are built on the first call (once,
  // from any thread). Another system name raises "Unit not found.", a quantity without entries
  // "Quantity not found.".
  static SmartPointer<Unit> getUnit(const WString& systemName, QuantityId quantity);
  // getUnit("default", quantity).
  static SmartPointer<Unit> getDefaultUnit(QuantityId quantity);
  // The value given in `from` expressed in `to`: (value * from factor + from offset - to offset) / to
  // factor; the value itself when both have the same id. Units of different quantities raise
  // "Incompatible quantities.".
  static double convert(double value, const Unit& from, const Unit& to);
  // The value given in `unit` expressed in the default unit of its quantity; unchanged for quantity 0.
  static double convertToDefault(double value, const Unit& unit);
};

// The value given in the default unit of the unit's quantity expressed in `unit`; unchanged for
// quantity 0.
double convertFromDefault(double value, const Unit& unit);
// getUnit("display", quantity): the unit a quantity is shown in.
SmartPointer<Unit> getDisplayUnit(QuantityId quantity);

// For each row of the quantity's table, in order, "%1 (%2)" with the translated unit name and symbol,
// marked untranslatable ("meter (m)"); empty for quantity ids from 14 on.
std::vector<WString> getUnitTexts(QuantityId quantity);

}  // namespace zor::base
