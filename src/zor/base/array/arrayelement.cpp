/*
 * Implements ArrayElement's value handover, identifier keeping and path naming. The identifier
 * flag lives in the top bit of entry_, so setId and clearId change only that bit and leave the
 * entry number alone.
 */
#include "zor/base/array/arrayelement.h"

#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base {

void ArrayElement::takeOver(ArrayElement& other) {
  value_ = std::move(other.value_);
  if (other.hasId()) {
    setId(other.id_);
  } else {
    clearId();
  }
  setIndex(other.getIndex());
}

ArrayElement::~ArrayElement() = default;

void ArrayElement::setValue(std::unique_ptr<ValueType> value) { value_ = std::move(value); }

const WString& ArrayElement::getId() const {
  if (!hasId()) {
    raise(MSG_ElementHasNoIdentifier, FNC_getId, CLS_ArrayElement, "base/arrayelement", 24,
          makeArguments(getIndex()));
  }
  return id_;
}

void ArrayElement::setId(const WString& id) {
  id_ = id;
  entry_ |= identified;
}

void ArrayElement::clearId() {
  // Swapping with an empty string frees the old text's storage, which plain assignment might keep.
  WString().swap(id_);
  entry_ &= ~identified;
}

WString ArrayElement::getPathComponent() const {
  return hasId() ? id_ : StringConverter::indexToWString(getIndex());
}

}  // namespace zor::base
