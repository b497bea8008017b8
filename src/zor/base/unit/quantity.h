// The physical quantities that numbers measure, by id.
#pragma once

#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/value/typeinfo.h"
#include "zor/types.h"

namespace zor::base {

// Ids 0 Unknown, 1 Length, 2 Mass, 3 Time, 4 Electric Current, 5 Thermodynamic Temperature, 6 Amount
// of Substance, 7 Luminous Intensity, 8 Positive Length, 9 Angle, 10 Velocity, 11 Acceleration, 12
// Multiplier, 13 Counter. Ids from 14 on name no quantity.
class Quantity : public SmartBodyTmpl<Mutex> {
 public:
  static constexpr QuantityId count = 14;

  explicit Quantity(QuantityId id) : id_(id) {}

  QuantityId getId() const { return id_; }

  static bool isValid(QuantityId id) { return id < count; }
  // The name of the quantity ("Length"); an id from 14 on raises "Invalid quantity identifier.".
  static const char16_t* getName(QuantityId id);

 private:
  QuantityId id_;
};

// The one object of the quantity, made on first request (from any thread); an id from 14 on raises
// "Invalid quantity identifier.".
SmartPointer<Quantity> getQuantity(QuantityId id);

}  // namespace zor::base
