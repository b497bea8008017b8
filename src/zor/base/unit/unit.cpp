/*
 * Builds and caches unit objects from the rows returned by getUnitTable. A FixedUnitDefinition per
 * quantity and row holds the table values and a display symbol translated at construction. A
 * UnitDefinition adds a precision and rounding and forwards every other property to it. Both
 * caches live in one function-local Caches object and are searched and filled under its single
 * mutex, so each combination is made at most once and later requests share it. Ids are checked
 * against the quantity count and the table size before any cache slot is created.
 */
#include "zor/base/unit/unit.h"

#include <map>
#include <mutex>

#include "zor/base/records.h"
#include "zor/base/unit/unittable.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/unitmanager";

// The caches of fixed definitions (by quantity and unit id) and of units (by quantity and the key
// unit id << 16 | precision << 8 | rounding), filled on demand under one lock.
struct Caches {
  // Guards both maps; fixedDefinition relies on its caller holding it.
  std::mutex mutex;
  std::map<QuantityId, std::map<UnitId, SmartPointer<FixedUnitDefinition>>> fixed;
  std::map<QuantityId, std::map<std::uint32_t, SmartPointer<Unit>>> units;
};

Caches& caches() {
  static Caches instance;
  return instance;
}

// The table row of the ids; raises for ids that name none.
const UnitTableRow& rowOf(UnitId unitId, QuantityId quantity, const FunctionRecord& function) {
  // Checked first, so getUnitTable is only asked for quantities below Quantity::count.
  if (!Quantity::isValid(quantity)) raise(MSG_InvalidQuantityIdentifier, function, CLS_UnitDefinition, kFile, 131);
  const std::span<const UnitTableRow> table = getUnitTable(quantity);
  // UnitId is unsigned, so this one comparison rejects every id past the last row, and an empty
  // table rejects all ids.
  if (unitId >= table.size()) raise(MSG_InvalidUnitIdentifier, function, CLS_UnitDefinition, kFile, 133);
  return table[unitId];
}

// The row is validated before operator[] so a bad id never leaves an empty slot in the map; the
// caller must hold cache.mutex.
SmartPointer<FixedUnitDefinition> fixedDefinition(Caches& cache, UnitId unitId, QuantityId quantity,
                                                  const FunctionRecord& function) {
  const UnitTableRow& row = rowOf(unitId, quantity, function);
  SmartPointer<FixedUnitDefinition>& definition = cache.fixed[quantity][unitId];
  if (!definition.isValid()) definition.assign(new FixedUnitDefinition(unitId, row, getQuantity(quantity)));
  return definition;
}

// Unit::none (255) prints as None, and any other value prints as its decimal number, so 4 gives
// "4".
WString byteText(std::uint8_t value) {
  return value == Unit::none ? WString(u"None") : StringConverter::toWString(value);
}

// Fifteen significant digits, so that table factors such as 0.0254 show as written.
WString numberText(double value) { return StringConverter::toWString(StringConverter::doubleToString(value, 15, '.')); }

}  // namespace

// --- Unit -----------------------------------------------------------------------------------------------

Unit::~Unit() = default;

// Every unit kind that does not override this answers false.
bool Unit::isReference() const { return false; }

// --- FixedUnitDefinition --------------------------------------------------------------------------------

FixedUnitDefinition::FixedUnitDefinition(UnitId id, const UnitTableRow& row, SmartPointer<Quantity> quantity)
    : id_(id),
      offset_(row.offset),
      factor_(row.factor),
      rawSymbol_(row.symbol),
      displaySymbol_(untranslatedMark() + translate(row.separator) + translate(row.symbol)),
      unitName_(row.unitName),
      unitsName_(row.unitsName),
      abbreviation_(row.abbreviation),
      quantity_(std::move(quantity)) {}

// --- UnitDefinition -------------------------------------------------------------------------------------

UnitDefinition::UnitDefinition(std::uint8_t precision, std::uint8_t rounding,
                               SmartPointer<FixedUnitDefinition> definition)
    : precision_(precision), rounding_(rounding), definition_(std::move(definition)) {}

UnitId UnitDefinition::getId() const { return definition_->getId(); }
QuantityId UnitDefinition::getQuantityId() const { return definition_->getQuantity()->getId(); }
std::uint8_t UnitDefinition::getPrecision() const { return precision_; }
std::uint8_t UnitDefinition::getRounding() const { return rounding_; }

const WString& UnitDefinition::getSymbol(bool withSeparator) const {
  return withSeparator ? definition_->getDisplaySymbol() : definition_->getRawSymbol();
}

const WString& UnitDefinition::getUnitName() const { return definition_->getUnitName(); }
const WString& UnitDefinition::getUnitsName() const { return definition_->getUnitsName(); }
const WString& UnitDefinition::getAbbreviation() const { return definition_->getAbbreviation(); }
double UnitDefinition::getOffset() const { return definition_->getOffset(); }
double UnitDefinition::getFactor() const { return definition_->getFactor(); }

// For precision 4 and rounding none, the dump reads "precision .......... = 4" and "rounding
// ........... = None".
WString UnitDefinition::dump() const {
  const QuantityId quantity = getQuantityId();
  WString text = u"UnitDefinition\n";
  text += u"id ................. = " + StringConverter::toWString(getId()) + u"\n";
  text += u"quantity ........... = " + StringConverter::toWString(quantity) + u" (\"" + Quantity::getName(quantity) +
          u"\")\n";
  text += u"offset ............. = " + numberText(getOffset()) + u"\n";
  text += u"factor ............. = " + numberText(getFactor()) + u"\n";
  text += u"precision .......... = " + byteText(precision_) + u"\n";
  text += u"rounding ........... = " + byteText(rounding_) + u"\n";
  text += u"symbol ............. = \"" + getSymbol(true) + u"\"\n";
  text += u"unitName ........... = \"" + getUnitName() + u"\"\n";
  text += u"unitsName .......... = \"" + getUnitsName() + u"\"\n";
  text += u"abbreviation ....... = \"" + getAbbreviation() + u"\"\n";
  return text;
}

// --- Caches ---------------------------------------------------------------------------------------------

SmartPointer<FixedUnitDefinition> getFixedUnitDefinition(UnitId unitId, QuantityId quantity) {
  Caches& cache = caches();
  // Held for the whole lookup, so two threads asking for a new row get one shared definition.
  std::lock_guard<std::mutex> lock(cache.mutex);
  return fixedDefinition(cache, unitId, quantity, FNC_getFixedUnitDefinition);
}

SmartPointer<Unit> getUnitDefinition(UnitId unitId, QuantityId quantity, std::uint8_t precision,
                                     std::uint8_t rounding) {
  Caches& cache = caches();
  std::lock_guard<std::mutex> lock(cache.mutex);
  // Taken from the same cache under the same lock, so every unit of one row shares a single
  // FixedUnitDefinition.
  SmartPointer<FixedUnitDefinition> definition = fixedDefinition(cache, unitId, quantity, FNC_getUnitDefinition);
  // The three parts occupy separate bytes of the key. Unit 2, precision 4 and rounding none give 2
  // << 16 | 4 << 8 | 255 = 0x204FF = 132351.
  const std::uint32_t key = static_cast<std::uint32_t>(unitId) << 16 | static_cast<std::uint32_t>(precision) << 8 |
                            rounding;
  SmartPointer<Unit>& unit = cache.units[quantity][key];
  // Made only when the slot is empty, and it takes over the definition fetched just above.
  if (!unit.isValid()) unit.assign(new UnitDefinition(precision, rounding, std::move(definition)));
  return unit;
}

}  // namespace zor::base
