// The interface of arrays that stand for one wrapped value.
#pragma once

#include <memory>

#include "zor/iid.h"

namespace zor::base {

class Reference;
class ValueType;

// An array value whose array answers isValueContainer() is read and set through the wrapped value.
class ValueContainerBase {
 public:
  virtual ~ValueContainerBase() = default;

  virtual bool isValueContainer() const = 0;
  // The value belongs to the container from the call on.
  virtual void setContainerValue(std::unique_ptr<ValueType> value, const Iid& originator) = 0;
  // The wrapped value, still owned by the container; null when there is none.
  virtual ValueType* getContainerValue() const = 0;
  virtual void removeContainerValue(const Iid& originator) = 0;
  virtual Reference* getReferenceToContainerValue() = 0;
};

}  // namespace zor::base
