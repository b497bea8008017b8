/*
 * Builds two named unit systems, default and display, from systemRows the first time any unit is
 * requested, and answers unit lookups and conversions through them. getUnit registers one unit per
 * quantity in each system exactly once, then resolves the name through UnitReference::get.
 * Conversions pass through base units using each unit's factor and offset.
 */
#include "zor/base/unit/unitmanager.h"

#include <array>
#include <mutex>

#include "zor/base/records.h"
#include "zor/base/unit/unitreference.h"
#include "zor/base/unit/unittable.h"
#include "zor/exception.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/unitmanager";

constexpr const char16_t* defaultSystem = u"default";
constexpr const char16_t* displaySystem = u"display";

// The unit ids and precisions that one quantity uses in the default and display systems;
// buildSystems gives both units rounding Unit::none.
struct SystemRow {
  UnitId defaultUnit;
  std::uint8_t defaultPrecision;
  UnitId displayUnit;
  std::uint8_t displayPrecision;
};

// By quantity id: Length and Positive Length in millimeters, temperatures shown in Celsius, angles
// stored in radians and shown in degrees, velocity and acceleration in millimeters per second (squared).
constexpr std::array<SystemRow, Quantity::count> systemRows{{
    {0, 0, 0, 0},    // Unknown
    {13, 4, 13, 4},  // Length
    {0, 4, 0, 4},    // Mass
    {0, 0, 0, 0},    // Time
    {0, 2, 0, 2},    // Electric Current
    {0, 2, 21, 2},   // Thermodynamic Temperature
    {0, 4, 0, 4},    // Amount of Substance
    {0, 4, 0, 4},    // Luminous Intensity
    {13, 4, 13, 4},  // Positive Length
    {0, 2, 1, 2},    // Angle
    {1, 1, 1, 1},    // Velocity
    {1, 1, 1, 1},    // Acceleration
    {0, 2, 0, 2},    // Multiplier
    {0, 0, 0, 0},    // Counter
}};

// Registers quantities in id order. If getUnitDefinition raises, the exception leaves
// std::call_once, which lets the next getUnit call try the build again.
void buildSystems() {
  for (QuantityId quantity = 0; quantity < Quantity::count; ++quantity) {
    const SystemRow& row = systemRows[quantity];
    const SmartPointer<Unit> stored = getUnitDefinition(row.defaultUnit, quantity, row.defaultPrecision, Unit::none);
    const SmartPointer<Unit> shown = getUnitDefinition(row.displayUnit, quantity, row.displayPrecision, Unit::none);
    registerUnitSystemEntry(defaultSystem, stored);
    registerUnitSystemEntry(displaySystem, shown);
  }
}

}  // namespace

SmartPointer<Unit> UnitManager::getUnit(const WString& systemName, QuantityId quantity) {
  static std::once_flag built;
  std::call_once(built, buildSystems);
  return UnitReference::get(systemName, quantity);
}

SmartPointer<Unit> UnitManager::getDefaultUnit(QuantityId quantity) { return getUnit(defaultSystem, quantity); }

double UnitManager::convert(double value, const Unit& from, const Unit& to) {
  // Units of different quantities are never converted, whatever their factors.
  if (from.getQuantityId() != to.getQuantityId()) {
    raise(MSG_IncompatibleQuantities, FNC_convert, CLS_UnitManager, kFile, 76);
  }
  // The same row of the same quantity shares factor and offset, so the value is returned unchanged
  // without any arithmetic.
  if (from.getId() == to.getId()) return value;
  // The value goes into base units through from, then out through to. Value 20, from factor 1 and
  // offset 273.15, to factor 1 and offset 0 gives (20 + 273.15 - 0) / 1 = 293.15.
  return (value * from.getFactor() + from.getOffset() - to.getOffset()) / to.getFactor();
}

double UnitManager::convertToDefault(double value, const Unit& unit) {
  const QuantityId quantity = unit.getQuantityId();
  // Quantity 0 has no default unit to convert through, so the value passes unchanged.
  if (quantity == 0) return value;
  return convert(value, unit, *getDefaultUnit(quantity));
}

// The same as convertToDefault in the opposite direction, from the default unit into unit.
double convertFromDefault(double value, const Unit& unit) {
  const QuantityId quantity = unit.getQuantityId();
  if (quantity == 0) return value;
  return UnitManager::convert(value, *UnitManager::getDefaultUnit(quantity), unit);
}

SmartPointer<Unit> getDisplayUnit(QuantityId quantity) { return UnitManager::getUnit(displaySystem, quantity); }

// One entry per table row in row order, so an entry's index is its UnitId. Each entry shows the
// translated name followed by the translated symbol in parentheses.
std::vector<WString> getUnitTexts(QuantityId quantity) {
  std::vector<WString> texts;
  for (const UnitTableRow& row : getUnitTable(quantity)) {
    texts.push_back(untranslatedMark() + translate(row.unitName) + u" (" + translate(row.symbol) + u")");
  }
  return texts;
}

}  // namespace zor::base
