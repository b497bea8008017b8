/*
 * Keeps an array element's value owned by the element as a path node: each replacement of the
 * value detaches the old one first and attaches the new one after. The node also answers path
 * queries, resolving downward through its value and building its own path upward from its id, or
 * else its index in the owning array.
 */
#include "zor/base/arrayelementnode.h"

#include "zor/base/array.h"
#include "zor/base/sharedwstringlist.h"
#include "zor/cloneable.h"
#include "zor/stringconverter.h"

namespace zor::base {

ArrayElementNode::ArrayElementNode(Array* array, std::unique_ptr<ValueType> value, std::uint32_t index)
    : ArrayElement(std::move(value), index), LinkParent(array) {
  attachValue();
}

ArrayElementNode::~ArrayElementNode() { detachValue(); }

void ArrayElementNode::attachValue() {
  // changeOwner takes the new owner first and the former owner second; an element without a value
  // is skipped.
  if (ValueType* value = getValue()) value->changeOwner(asPathNode(), nullptr);
}

void ArrayElementNode::detachValue() {
  if (ValueType* value = getValue()) value->changeOwner(nullptr, asPathNode());
}

void ArrayElementNode::takeOver(ArrayElement& other) {
  detachValue();
  auto* otherNode = dynamic_cast<ArrayElementNode*>(&other);
  // The value leaves a node: let go of it there, so that it can be attached here.
  if (otherNode != nullptr) otherNode->detachValue();
  ArrayElement::takeOver(other);
  // Only a node has an owner to hand on; a plain element leaves this node's owner as it was.
  if (otherNode != nullptr) setOwner(otherNode->getOwner());
  attachValue();
}

void ArrayElementNode::setValue(std::unique_ptr<ValueType> value) {
  detachValue();
  ArrayElement::setValue(std::move(value));
  attachValue();
}

void ArrayElementNode::initFrom(Array* array, ArrayElement& element) {
  detachValue();
  // Unlike takeOver, the source is not detached, and the owner is set to the given array directly.
  ArrayElement::takeOver(element);
  setOwner(array);
  attachValue();
}

Array* ArrayElementNode::getArray() const { return downcast<Array>(getOwner()); }

std::uint32_t ArrayElementNode::getOwnIndex() const {
  const Array* array = getArray();
  return array != nullptr ? array->indexOf(this) : getIndex();
}

TypeInfo ArrayElementNode::getTypeInfo() const { return getValue()->getTypeInfo(); }

PathNode* ArrayElementNode::resolvePathFrom(const SharedWStringList& path, std::uint32_t index) {
  if (path.size() < index) return this;
  ValueType* value = getValue();
  return value != nullptr ? value->resolvePathFrom(path, index) : nullptr;
}

PathNode* ArrayElementNode::determineInternalPath(SharedWStringList& path, PathNode* base) {
  if (base == asPathNode()) return base;
  const WString* id = findId();
  // The id, or the index as text when there is no id, goes in front, so the path reads from the
  // top down.
  path.prepend(id != nullptr ? *id : StringConverter::indexToWString(getOwnIndex()));
  return LinkParent::determineInternalPath(path, base);
}

PathNode* ArrayElementNode::determineValueDisplayPath(DisplayPath& displayPath, PathNode* base) {
  ValueType* value = getValue();
  if (value != nullptr && value->getType() == ValueEnum::Array) {
    SmartPointer<Array> array;
    value->toArray(array, false);
    if (array.isValid()) return array->determineDisplayPath(displayPath, base);
  }
  return determineDisplayPath(displayPath, base);
}

}  // namespace zor::base
