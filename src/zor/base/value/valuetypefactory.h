// Values made from a type id: with their default contents or converted from another value.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/base/value/valuetype.h"

namespace zor::base {

// Makes Nil, the basic values, the text values and array values. Storable and reference values
// cannot be made from a type id: they raise "Type not supported.".
class ValueTypeFactory {
 public:
  ValueTypeFactory() = delete;

  // A new value of the type with its default contents (an array value with a new empty array), flag
  // byte 4 and quantity id 0. Any other id raises "Type not supported.".
  static std::unique_ptr<ValueType> make(std::int32_t typeId);

  // A new value of the type holding the contents of `source`: source's conversion to its own type,
  // then the new value's conversion from it under `force`; then the quantity id of the source (0 for
  // one that is not quantifiable) is given to the new value, or to element 0 of an array value's
  // array when that element is quantifiable. A source of another type (storable, reference) raises
  // "Type not supported."; refused conversions pass through. The source is never changed: an array
  // value made from an array value shares its array and leaves the quantities of its elements as
  // they are, and an empty array gives no quantity to anything.
  static std::unique_ptr<ValueType> make(std::int32_t typeId, const ValueType& source, bool force);
};

}  // namespace zor::base
