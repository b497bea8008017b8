// The forms of adding and setting for the values that hold arrays, storables and references, and the
// element references an array hands out.
#include <memory>

#include "zor/base/array/array.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/records.h"
#include "zor/base/value/referencevalue.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/base/storage/storable.h"
#include "zor/base/value/storablevalue.h"
#include "zor/base/record/strictreference.h"

namespace zor::base {

// Each holder form wraps its holder in the matching value type and passes it to the general add,
// insert or set. Hooks, id checks and notifications are therefore the same as for plain values. An
// add returns the new index, or -1 when a hook vetoes.
std::int32_t Array::addArray(const SmartPointer<Array>& array, const Iid& originator) {
  return addElement(std::make_unique<ArrayValue>(array), nullptr, originator);
}

std::int32_t Array::addArray(const WString& id, const SmartPointer<Array>& array, const Iid& originator) {
  return addElement(std::make_unique<ArrayValue>(array), &id, originator);
}

std::int32_t Array::addStorable(const SmartPointer<Storable>& storable, const Iid& originator) {
  return addElement(std::make_unique<StorableValue>(storable), nullptr, originator);
}

std::int32_t Array::addStorable(const WString& id, const SmartPointer<Storable>& storable, const Iid& originator) {
  return addElement(std::make_unique<StorableValue>(storable), &id, originator);
}

// References are added only under an id.
std::int32_t Array::addReference(const WString& id, const Reference& reference, const Iid& originator) {
  return addElement(std::make_unique<ReferenceValue>(reference), &id, originator);
}

void Array::insertArray(std::uint32_t index, const SmartPointer<Array>& array, const Iid& originator) {
  insertValue(index, std::make_unique<ArrayValue>(array), nullptr, originator);
}

void Array::insertArray(std::uint32_t index, const WString& id, const SmartPointer<Array>& array,
                        const Iid& originator) {
  insertValue(index, std::make_unique<ArrayValue>(array), &id, originator);
}

void Array::setArray(std::uint32_t index, const SmartPointer<Array>& array, const Iid& originator) {
  setValue(index, std::make_unique<ArrayValue>(array), nullptr, originator);
}

void Array::setStorable(std::uint32_t index, const SmartPointer<Storable>& storable, const Iid& originator) {
  setValue(index, std::make_unique<StorableValue>(storable), nullptr, originator);
}

void Array::setReference(std::uint32_t index, const Reference& reference, const Iid& originator) {
  setValue(index, std::make_unique<ReferenceValue>(reference), nullptr, originator);
}

// The id only selects the element here; setValue by id gives no new id, so the element keeps its
// name.
void Array::setArray(const WString& id, const SmartPointer<Array>& array, const Iid& originator) {
  setValue(id, std::make_unique<ArrayValue>(array), originator);
}

void Array::setStorable(const WString& id, const SmartPointer<Storable>& storable, const Iid& originator) {
  setValue(id, std::make_unique<StorableValue>(storable), originator);
}

std::unique_ptr<ArrayElementReference> Array::getElementReference(std::uint32_t index, LinkParentBase* base,
                                                                  bool resolve, std::uint8_t kind) {
  // FNC_getLinkCount is the function record handed to elementAt for its failures.
  const ArrayElement& element = *elementAt(index, FNC_getLinkCount);
  SharedWStringList path;
  path.append(element.getPathComponent());
  // The path starts with this element's component and determineInternalPath extends it; the cast
  // yields null when the returned node is no LinkParentBase.
  auto* baseNode = dynamic_cast<LinkParentBase*>(determineInternalPath(path, base));
  auto reference = std::make_unique<ArrayElementReference>(element.getValue()->getTypeInfo(), path, baseNode, kind);
  // With resolve set the link is resolved now and the result discarded; a reference that does not
  // resolve is still returned.
  if (resolve) reference->getLinkedItemOrNull();
  return reference;
}

}  // namespace zor::base
