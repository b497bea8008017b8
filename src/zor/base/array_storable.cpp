// The reads of Array that give a storable.
#include "zor/base/array.h"
#include "zor/base/arrayexception.h"
#include "zor/base/records.h"
#include "zor/base/storable.h"

namespace zor::base {

namespace {

// As every typed read: Strict mode wants a storable value; a value that holds none raises, as an
// ArrayException caused by the value's failure.
SmartPointer<Storable> readStorable(const ValueType& value, std::int32_t mode) {
  if (mode == Array::Strict && value.getType() != ValueEnum::Storable) {
    raiseArrayException(MSG_IncompatibleTypes, FNC_getStorable);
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
