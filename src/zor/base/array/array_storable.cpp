// The reads of Array that give a storable.
#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/records.h"
#include "zor/base/record/reference.h"
#include "zor/base/storage/storable.h"

namespace zor::base {

namespace {

// As every typed read: Strict mode wants a storable value (a reference value stands for the type its
// reference designates); a value that holds no storable raises, as an ArrayException caused by the
// value's failure.
SmartPointer<Storable> readStorable(const ValueType& value, std::int32_t mode) {
  if (mode == Array::Strict) {
    std::int32_t type = 0;
    try {
      type = value.getType();
      if (type == ValueEnum::Reference) type = value.getReference()->getTypeInfo().getType();
    } catch (const Exception& failure) {
      raiseArrayException(failure, nullptr, FNC_getStorable);
    }
    if (type != ValueEnum::Storable) raiseArrayException(MSG_IncompatibleTypes, FNC_getStorable);
  }
  SmartPointer<Storable> storable;
  try {
    value.getStorable(storable);
  } catch (const Exception& failure) {
    raiseArrayException(failure, nullptr, FNC_getStorable);
  }
  return storable;
}

}  // namespace

SmartPointer<Storable> Array::getStorable(std::uint32_t index) const {
  return readStorable(*elementAt(index, FNC_getStorable)->getValue(), typeConversionMode_);
}

SmartPointer<Storable> Array::getStorable(const WString& id) const {
  return readStorable(*lookup(id, &FNC_getStorable)->getValue(), typeConversionMode_);
}

}  // namespace zor::base
