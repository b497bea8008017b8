/*
 * Maps quantity ids to names and to one shared Quantity object each. Every id is checked against
 * Quantity::count before either array is indexed.
 */
#include "zor/base/unit/quantity.h"

#include <array>
#include <mutex>

#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/quantity";

// The array is indexed by id, so its order must follow the ids listed in the header.
constexpr std::array<const char16_t*, Quantity::count> names{
    u"Unknown",         u"Length", u"Mass",     u"Time",         u"Electric Current",
    u"Thermodynamic Temperature", u"Amount of Substance", u"Luminous Intensity", u"Positive Length",
    u"Angle",           u"Velocity", u"Acceleration", u"Multiplier", u"Counter"};

void checkId(QuantityId id, const FunctionRecord& function, std::int32_t line) {
  if (!Quantity::isValid(id)) raise(MSG_InvalidQuantityIdentifier, function, CLS_Quantity, kFile, line);
}

}  // namespace

const char16_t* Quantity::getName(QuantityId id) {
  checkId(id, FNC_getName, 79);
  return names[id];
}

SmartPointer<Quantity> getQuantity(QuantityId id) {
  checkId(id, FNC_getQuantity, 95);
  // The array's pointers start empty, and each slot is filled once under the mutex, so concurrent
  // first requests share one object.
  static std::mutex mutex;
  static std::array<SmartPointer<Quantity>, Quantity::count> quantities;
  std::lock_guard<std::mutex> lock(mutex);
  SmartPointer<Quantity>& quantity = quantities[id];
  if (!quantity.isValid()) quantity.assign(new Quantity(id));
  return quantity;
}

}  // namespace zor::base
