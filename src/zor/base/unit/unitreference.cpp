/*
 * Keeps one process-wide registry of unit system entries, keyed first by quantity id and then by
 * system name, behind a mutex. It also defines UnitReference, a unit that forwards every property
 * to the unit it wraps. registerUnitSystemEntry wraps a unit in a reference named after the system
 * and stores it under the unit's own quantity, replacing any earlier entry for that pair.
 * UnitReference::get looks entries up under the same lock, so an entry can only be found after it
 * has been registered.
 */
#include "zor/base/unit/unitreference.h"

#include <map>
#include <mutex>

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/unitreference";

// quantity id -> (system name -> entry).
struct Systems {
  std::mutex mutex;
  std::map<QuantityId, std::map<WString, SmartPointer<Unit>>> entries;
};

// A function-local static, so the registry is constructed on first use whatever the static
// initialisation order of other files; C++11 makes that construction thread-safe.
Systems& systems() {
  static Systems instance;
  return instance;
}

}  // namespace

UnitReference::UnitReference(const WString& name, SmartPointer<Unit> unit) : name_(name), unit_(std::move(unit)) {}

bool UnitReference::isReference() const { return true; }
// Each forwarder dereferences unit_ without a check, so a reference needs a non-null target.
UnitId UnitReference::getId() const { return unit_->getId(); }
QuantityId UnitReference::getQuantityId() const { return unit_->getQuantityId(); }
std::uint8_t UnitReference::getPrecision() const { return unit_->getPrecision(); }
std::uint8_t UnitReference::getRounding() const { return unit_->getRounding(); }
const WString& UnitReference::getSymbol(bool withSeparator) const { return unit_->getSymbol(withSeparator); }
const WString& UnitReference::getUnitName() const { return unit_->getUnitName(); }
const WString& UnitReference::getUnitsName() const { return unit_->getUnitsName(); }
const WString& UnitReference::getAbbreviation() const { return unit_->getAbbreviation(); }
double UnitReference::getOffset() const { return unit_->getOffset(); }
double UnitReference::getFactor() const { return unit_->getFactor(); }

WString UnitReference::dump() const {
  return u"UnitReference\nname ............... = \"" + name_ + u"\"\nunit ............... = ---> " + unit_->dump();
}

SmartPointer<Unit> UnitReference::get(const WString& systemName, QuantityId quantity) {
  Systems& all = systems();
  std::lock_guard<std::mutex> lock(all.mutex);
  // The lookup has two stages so the failures differ: a quantity no system knows, versus a
  // quantity that only other systems have entries for.
  const auto byQuantity = all.entries.find(quantity);
  if (byQuantity == all.entries.end()) raise(MSG_QuantityNotFound, FNC_get, CLS_UnitReference, kFile, 58);
  const auto byName = byQuantity->second.find(systemName);
  if (byName == byQuantity->second.end()) raise(MSG_UnitNotFound, FNC_get, CLS_UnitReference, kFile, 61);
  return byName->second;
}

SmartPointer<Unit> registerUnitSystemEntry(const WString& systemName, const SmartPointer<Unit>& unit) {
  // The reference is built before the lock is taken, which keeps the critical section down to the
  // map assignment.
  SmartPointer<Unit> entry(new UnitReference(systemName, unit));
  Systems& all = systems();
  std::lock_guard<std::mutex> lock(all.mutex);
  all.entries[unit->getQuantityId()][systemName] = entry;
  return entry;
}

}  // namespace zor::base
