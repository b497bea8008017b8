/*
 * Implements a value that shares a Storable through a SmartPointer, possibly holding none.
 * treePart decides whether the storable is itself a node of the object tree. needsNode, the owner
 * changes and path resolution all go through it, answering false or null for other storables.
 * Texts describe the storable by type name and class id, while arrays are delegated to the
 * storable's own toArray and readFromArray.
 */
#include "zor/base/value/storablevalue.h"

#include <functional>

#include "zor/base/array/array.h"
#include "zor/base/link/pathnode.h"
#include "zor/base/storage/storable.h"
#include "zor/cloneable.h"
#include "zor/stringconverter.h"

namespace zor::base {

namespace {

// The kind of a storable that is itself a node of the tree.
constexpr Uid nodeStorableKind = 0x20017;

// The back pointer of a storable that takes part in the tree; null for any other (and for none).
BackwardPointerBase* treePart(const SmartPointer<Storable>& storable) {
  Storable* body = storable.getBody();
  // A null body or a body of another kind stops here; the dynamic_cast still yields null if the
  // body is not a BackwardPointerBase.
  if (body == nullptr || !body->isKindOf(nodeStorableKind)) return nullptr;
  return dynamic_cast<BackwardPointerBase*>(body);
}

}  // namespace

StorableValue::StorableValue() = default;

StorableValue::StorableValue(SmartPointer<Storable> storable) : storable_(std::move(storable)) {}

StorableValue::StorableValue(const StorableValue& other) : ValueType(other), storable_(other.storable_) {}

StorableValue::~StorableValue() = default;

void StorableValue::fromString(const char*, bool) {}

void StorableValue::fromWString(const char16_t*, bool) {}

std::int32_t StorableValue::getType() const { return ValueEnum::Storable; }

WString& StorableValue::toWString(WString& out) const {
  out = getTypeName();
  // The class id is cast to a signed 32-bit integer before it is written in decimal.
  if (storable_.isValid()) out += StringConverter::toWString(static_cast<std::int32_t>(storable_->getClassId()));
  return out;
}

std::string& StorableValue::toString(std::string& out) const {
  WString text;
  // The narrow text is made from the wide one, so both forms agree.
  out = StringConverter::wcsToMbs(toWString(text).c_str());
  return out;
}

SmartPointer<Array>& StorableValue::toArray(SmartPointer<Array>& out, bool) const {
  out = storable_->toArray();
  return out;
}

void StorableValue::fromArray(const SmartPointer<Array>& array, bool) { storable_->readFromArray(*array, true); }

SmartPointer<Storable>& StorableValue::getStorable(SmartPointer<Storable>& out) const {
  out = SmartPointer<Storable>(storable_.getValidBody());
  return out;
}

void StorableValue::setStorable(const SmartPointer<Storable>& storable) { storable_ = storable; }

Uid StorableValue::getClassUid() const { return storable_.isValid() ? storable_->getClassId() : 0; }

bool StorableValue::needsNode() const { return treePart(storable_) != nullptr; }

bool StorableValue::changeOwner(PathNode* newOwner, PathNode* expectedOwner) {
  return changeOwnerOf(treePart(storable_), newOwner, expectedOwner);
}

bool StorableValue::setOwner(PathNode* newOwner) { return setOwnerOf(treePart(storable_), newOwner); }

PathNode* StorableValue::resolvePathFrom(const SharedWStringList& path, std::uint32_t position) {
  if (treePart(storable_) == nullptr) return nullptr;
  // Only a tree-part body that is also a PathNode continues the resolution from position; other
  // storables end it with null.
  auto* node = dynamic_cast<PathNode*>(storable_.getBody());
  return node != nullptr ? node->resolvePathFrom(path, position) : nullptr;
}

std::unique_ptr<ValueType> StorableValue::copy() const {
  // The copy constructor already shares the storable. When the clone is of the plain Storable
  // class, the result simply keeps sharing and the clone is dropped.
  auto result = std::make_unique<StorableValue>(*this);
  if (!storable_.isValid()) return result;
  SmartPointer<Storable> clone = storable_->clone();
  if (clone->getClassId() != classid::Storable) result->storable_ = clone;
  return result;
}

std::unique_ptr<ValueType> StorableValue::shallowClone() const { return std::make_unique<StorableValue>(*this); }

std::unique_ptr<ValueType> StorableValue::deepClone(bool, bool) const { return copy(); }

std::unique_ptr<ValueType> StorableValue::newDerivedValueType() const { return std::make_unique<StorableValue>(); }

std::int32_t StorableValue::compare(const ValueType& other) const {
  const Storable* own = storable_.getBody();
  const Storable* others = downcast<const StorableValue>(&other)->storable_.getBody();
  if (own == others) return 0;
  // std::less gives a total order even for pointers to unrelated objects, where the built-in <
  // does not guarantee one.
  return std::less<const Storable*>()(own, others) ? -2 : 2;
}

}  // namespace zor::base
