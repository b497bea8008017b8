/*
 * Implements Customizable records on top of Array. The after-hooks turn member insertions,
 * additions and sets into CustomizableChange announcements, which go first to the owner chain
 * through onNotifyBack and then to the record's own sender, gated by the modified flag and the
 * write lock. update, beginUpdate/endUpdate and UpdateGuard hold that write lock, so member
 * changes are silenced meanwhile; update replaces them with one whole-record change, sent after
 * the lock is released. The anonymous-namespace helpers walk nested arrays for link and reference
 * checks, build element references from path components, and re-seat nested arrays whose owner is
 * the array itself.
 */
#include "zor/base/record/customizable.h"

#include <exception>

#include "zor/base/array/arrayelementnode.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/array/nestedarrayiterator.h"
#include "zor/base/records.h"
#include "zor/base/record/reference.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/base/value/valueenum.h"
#include "zor/cloneable.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"

namespace zor::base {

namespace {

// The file tag passed to raise by this file's failures.
constexpr const char* kFile = "base/customizable";

// The element's path component: its identifier, or "[n]" without one.
WString pathComponent(const Array& array, std::uint32_t index) {
  return array.hasId(index) ? array.getId(index) : StringConverter::indexToWString(index);
}

// Calls visit(array) for every array nested in `array` at any depth, outermost first; stops when it
// answers true and answers true then.
template <class Visit>
bool anyNestedArray(const Array& array, Visit visit) {
  for (std::uint32_t i = 0; i < array.size(); ++i) {
    // Only array-valued elements are followed; toArray may still give no array, which is skipped.
    if (array.getValue(i)->getType() != ValueEnum::Array) continue;
    SmartPointer<Array> nested;
    array.getValue(i)->toArray(nested, true);
    if (!nested.isValid()) continue;
    if (visit(*nested)) return true;
    // The iterator covers the levels below `nested`, so visit sees `nested` itself first, then
    // each deeper array; a true answer anywhere returns at once.
    for (NestedArrayIterator it(nested, ValueEnum::Array, false); !it.isAtEnd(); ++it) {
      const SmartPointer<Array> deeper = it.getArray();
      if (deeper.isValid() && visit(*deeper)) return true;
    }
  }
  return false;
}

bool hasLinkedElement(const Array& array) {
  for (std::uint32_t i = 0; i < array.size(); ++i) {
    // An empty array has no elements to test and answers false.
    if (array.getLinkCount(i) > 0) return true;
  }
  return false;
}

bool isSelected(std::uint8_t kind, bool kind1, bool kind4, bool kind5, bool kind2, bool kind3) {
  // The kind picks its own flag, whatever the parameter order: kind 4 answers kind4, the second
  // argument. Kinds outside 1 to 5 are never selected.
  switch (kind) {
    case 1: return kind1;
    case 2: return kind2;
    case 3: return kind3;
    case 4: return kind4;
    case 5: return kind5;
    default: return false;
  }
}

// A null reference is not counted as unresolved; getLinkedItemOrNull is asked only for a real
// reference.
bool isUnresolved(ReferenceBase* reference) { return reference != nullptr && reference->getLinkedItemOrNull() == nullptr; }

// The same walk for one level: gives nested arrays that point back at `array` itself an element node.
void relink(Array& array) {
  // Compared against each nested array's owner to spot arrays that point at this array itself
  // rather than at an element node.
  PathNode* self = &array;
  for (std::uint32_t i = 0; i < array.size(); ++i) {
    if (array.getType(i) != ValueEnum::Array) continue;
    // Held here while its element is taken out and put back.
    SmartPointer<Array> nested;
    array.getValue(i)->toArray(nested, true);
    if (!nested.isValid()) continue;
    if (nested->getOwner() == self) {
      // Flags and identifier are read before remove, because the element is gone after it.
      const std::uint8_t flags = array.getFlags(i);
      const bool hasId = array.hasId(i);
      const WString id = hasId ? array.getId(i) : WString();
      array.remove(i, noNotification);
      // The back pointer to this array is cleared before the nested array is wrapped in a new
      // value and put back.
      nested->setOwner(nullptr);
      auto value = std::make_unique<ArrayValue>(nested);
      // After the removal the size is one smaller, so a former last element has i equal to size
      // and is appended. For example, size 3 and i 2 give size 2 after removal, so add is used; i
      // 0 gives insert at 0.
      if (i == array.size()) {
        if (hasId) {
          array.add(id, std::move(value), noNotification);
        } else {
          array.add(std::move(value), noNotification);
        }
      } else if (hasId) {
        array.insert(i, id, std::move(value), noNotification);
      } else {
        array.insert(i, std::move(value), noNotification);
      }
      array.setFlags(i, flags, noNotification);
    }
    // Recursion follows only arrays whose class id is exactly Array; derived classes such as
    // records are not walked.
    if (nested->getClassId() == classid::Array) relink(*nested);
  }
}

}  // namespace

// noNotification keeps the mode change from being announced while the record is built.
Customizable::Customizable() { setTypeConversionMode(Strict, noNotification); }

// The source's read lock lives until the delegated constructor has copied the array part.
Customizable::Customizable(const Customizable& source, bool copyElements, CloneContext* cloneContext)
    : Customizable(source, copyElements, cloneContext, ReadLock(source)) {}

Customizable::Customizable(const Customizable& source, bool copyElements, CloneContext* cloneContext,
                           const ReadLock& sourceLock)
    : Array(source, copyElements, cloneContext), Modifiable(source) {
  // The lock is only held here, so the source cannot change while Array and Modifiable copy it.
  static_cast<void>(sourceLock);
}

Customizable::~Customizable() = default;

TypeInfo Customizable::getTypeInfo() const { return TypeInfo::forClass(getIdentity(), ValueEnum::Array); }

// --- Update bracket ----------------------------------------------------------------------------------------

std::uint32_t Customizable::update(const Array& other, bool addMissing, bool removeExtra, bool ignoreMissing,
                                   const Iid& originator) {
  std::uint32_t changed = 0;
  {
    WriteLock lock(*this);
    changed = Array::update(other, addMissing, removeExtra, ignoreMissing, originator);
  }
  // Unlike onMemberChanged, this is not gated by the modified flag.
  sendChange(originator, 0);
  return changed;
}

bool Customizable::beginUpdate() {
  // The lock is taken before updating is set, so the flag is raised only by the thread that holds
  // the lock.
  lockWrite();
  updating_.store(true, std::memory_order_release);
  return true;
}

void Customizable::endUpdate(const Iid& originator) {
  // endUpdate announces nothing; the originator is only accepted.
  static_cast<void>(originator);
  // Only the holder may release, and only what it holds.
  if (!holdsWriteLock()) return;
  // Nested brackets keep updating set until the outermost one ends: at depth 2 the flag stays, and
  // at depth 1 it is cleared before the last unlock.
  if (getWriteDepth() == 1) updating_.store(false, std::memory_order_release);
  unlockWrite();
}

Customizable::UpdateGuard::UpdateGuard(Customizable& record, const Iid& originator)
    : record_(record), originator_(originator), exceptions_(std::uncaught_exceptions()) {
  record_.beginUpdate();
}

Customizable::UpdateGuard::~UpdateGuard() noexcept(false) {
  if (std::uncaught_exceptions() == exceptions_) {
    record_.endUpdate(originator_);
    return;
  }
  try {
    // During unwinding the bracket ends with noNotification, and any failure is swallowed so it
    // does not replace the exception already in flight.
    record_.endUpdate(noNotification);
  } catch (...) {
    // The failure that is leaving the scope is the one the caller gets.
  }
}

void Customizable::setModified() {
  // Taking the read lock waits for a bracket held by another thread; the writing thread itself may
  // read.
  ReadLock lock(*this);
  markModified();
}

// --- Announcing ------------------------------------------------------------------------------------------

void Customizable::afterInsert(std::uint32_t index, const Iid& originator) { onMemberChanged(index, originator); }

void Customizable::afterAdd(std::uint32_t index, const Iid& originator) { onMemberChanged(index, originator); }

void Customizable::afterSet(std::uint32_t index, const Iid& originator) { onMemberChanged(index, originator); }

void Customizable::onMemberChanged(std::uint32_t index, const Iid& originator) {
  // Changes made while the record is unmodified or write-locked are dropped, not queued for later.
  if (!isModified() || isWriteLocked()) return;
  sendMemberChange(pathComponent(*this, index), originator, 0);
}

void Customizable::sendChange(const Iid& originator, std::int32_t changeKind) {
  // A noNotification originator returns before any change is allocated.
  if (originator == noNotification) return;
  SmartPointer<CustomizableChange> change(new CustomizableChange(getIid(), originator, changeKind));
  deliverChange(*change, true);
}

void Customizable::sendMemberChange(const WString& memberId, const Iid& originator, std::int32_t changeKind) {
  if (originator == noNotification) return;
  SmartPointer<CustomizableChange> change(new CustomizableChange(getIid(), originator, memberId, changeKind));
  deliverChange(*change, true);
}

void Customizable::deliverChange(CustomizableChange& change, bool passUp) {
  // Nothing is announced once destruction has begun.
  if (isDestroying()) return;
  if (passUp) {
    if (PathNode* owner = getOwner()) {
      // The owner gets a deep copy, so whatever the chain above does to it leaves the change for
      // the own listeners untouched. The owner goes first, then the own listeners.
      SmartPointer<CustomizableChange> copy(downcast<CustomizableChange>(change.deepCopy()));
      owner->onNotifyBack(*copy);
    }
  }
  sender_.send(change);
}

void Customizable::onNotifyBack(Notification& event) {
  if (isDestroying()) return;
  if (event.isKindOf(classid::CustomizableChange)) {
    // Returning here also skips Array::onNotifyBack, so the change stops going up at an unmodified
    // or locked record.
    if (!isModified() || isWriteLocked()) return;
    sender_.send(*downcast<CustomizableChange>(&event));
  }
  // Events of other classes reach only this call; a CustomizableChange reaches it after the own
  // listeners.
  Array::onNotifyBack(event);
}

// --- Parameters ------------------------------------------------------------------------------------------

void Customizable::createParameter(SmartPointer<CustomizableParameter>& out, const WString& key,
                                   const WString& secondKey, std::int32_t option, const WString& label,
                                   const WString& text5, const WString& text6, std::int32_t state) {
  static_cast<void>(out);
  static_cast<void>(key);
  static_cast<void>(secondKey);
  static_cast<void>(option);
  static_cast<void>(label);
  static_cast<void>(text5);
  static_cast<void>(text6);
  static_cast<void>(state);
  raise(MSG_FunctionNotImplemented, FNC_createParameter, CLS_Customizable, kFile, 262);
}

void Customizable::addMemberParameters(bool flag, ParameterSet& parameters, const Iid& originator) {
  static_cast<void>(flag);
  static_cast<void>(parameters);
  static_cast<void>(originator);
}

void Customizable::addParameterTo(SmartPointer<CustomizableParameter>& out, const WString& key,
                                  const WString& secondKey, std::int32_t option, const WString& label,
                                  ParameterSet& parameters, const Iid& originator) {
  static_cast<void>(parameters);
  static_cast<void>(originator);
  createParameter(out, key, secondKey, option, label, WString(), WString(), 1);
  // Adding to the set needs the record's parameter as well.
  raise(MSG_FunctionNotImplemented, FNC_addParameterTo, CLS_Customizable, kFile, 296);
}

// --- Links and references --------------------------------------------------------------------------------

bool Customizable::isLinked() {
  // An empty record answers false without walking; its own elements are checked before any nested
  // array.
  if (size() == 0) return false;
  if (hasLinkedElement(*this)) return true;
  return anyNestedArray(*this, [](const Array& nested) { return hasLinkedElement(nested); });
}

std::uint32_t Customizable::countUnresolvedReferences(bool kind1, bool kind4, bool kind5, bool kind2, bool kind3) {
  std::uint32_t count = 0;
  // countIn always answers false, so anyNestedArray never stops early and every nested array is
  // counted.
  auto countIn = [&](const Array& array) {
    for (std::uint32_t i = 0; i < array.size(); ++i) {
      const ValueType* value = array.getValue(i);
      if (value->getType() != ValueEnum::Reference) continue;
      Reference* reference = value->getReference();
      if (reference == nullptr || !isSelected(reference->getKind(), kind1, kind4, kind5, kind2, kind3)) continue;
      if (isUnresolved(reference)) ++count;
    }
    return false;
  };
  // The top level is counted separately because anyNestedArray visits only nested arrays.
  countIn(*this);
  anyNestedArray(*this, countIn);
  return count;
}

namespace {

// The owner array's element reference to the element at index, with the path from `base` (the root
// when null).
ArrayElementReference elementReference(Array& owner, std::uint32_t index, PathNode* base, bool resolve,
                                       std::uint8_t kind) {
  SharedWStringList path;
  // The path starts with the element's own component, identifier or "[n]", and
  // determineInternalPath completes it from base and answers the node it reached.
  path.append(pathComponent(owner, index));
  PathNode* baseNode = owner.determineInternalPath(path, base);
  // The reached node becomes the reference's parent only when it is a LinkParentBase; otherwise
  // dynamic_cast gives null.
  ArrayElementReference reference(owner.getValue(index)->getTypeInfo(), path, dynamic_cast<LinkParentBase*>(baseNode),
                                  kind);
  // The answered item is discarded; the call is made only to link the reference now.
  if (resolve) reference.getLinkedItemOrNull();
  return reference;
}

}  // namespace

ArrayElementReference Customizable::getSelfReference(bool resolve, std::uint8_t kind) {
  const SmartPointer<Array> owner = getParentArray();
  // A record held in no array gets a default-constructed reference instead of an error.
  if (!owner.isValid()) return ArrayElementReference();
  return elementReference(*owner, getOwnIndex(), nullptr, resolve, kind);
}

ArrayElementReference Customizable::referTo(const TypeInfo& typeInfo, PathNode* base, bool resolve,
                                            std::uint8_t kind) {
  if (getTypeInfo() != typeInfo) raise(MSG_UnmatchingTypes, FNC_referTo, CLS_Customizable, kFile, 411);
  const SmartPointer<Array> owner = getParentArray();
  if (!owner.isValid()) raise(MSG_CustomizableMustHaveOwner, FNC_referTo, CLS_Customizable, kFile, 415);
  return elementReference(*owner, getOwnIndex(), base, resolve, kind);
}

TypeInfoList Customizable::getTypeInfoList() const {
  TypeInfoList list;
  // The list is empty for a record without a parent array, even though getTypeInfo would still
  // answer.
  if (getParentArray().isValid()) list.insert(getTypeInfo());
  return list;
}

// --- Display ---------------------------------------------------------------------------------------------

DisplayName Customizable::getDisplayName() const { return DisplayName(WString()); }

WString Customizable::getTypeText() const { return WString(); }

PathNode* Customizable::determineDisplayPath(DisplayPath& displayPath, PathNode* base) {
  const DisplayName name = getDisplayName();
  // An empty display name, as here, adds nothing, and the walk is then exactly Array's.
  if (!name.isEmpty()) displayPath.prepend(name);
  return Array::determineDisplayPath(displayPath, base);
}

// --- Structure -------------------------------------------------------------------------------------------

std::uint32_t Customizable::relinkNestedArrays() {
  relink(*this);
  // relink removes and puts back each element it re-seats, so the size is the same before and
  // after.
  return size();
}

}  // namespace zor::base
