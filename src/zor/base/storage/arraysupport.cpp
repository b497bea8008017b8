/*
 * Gives ArraySupport its out-of-line destructor and the default toArray, which writes the object
 * into a fresh empty array.
 */
#include "zor/base/storage/arraysupport.h"

#include "zor/base/array/array.h"

namespace zor::base {

ArraySupport::~ArraySupport() = default;

SmartPointer<Array> ArraySupport::toArray() {
  SmartPointer<Array> array(new Array());
  write(*array);
  return array;
}

}  // namespace zor::base
