// The changes of an array: adding, inserting, setting, renaming and removing elements, the attributes
// of values and the links of the element nodes.
#include <algorithm>
#include <optional>
#include <vector>

#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/records.h"
#include "zor/base/value/textvalues.h"
#include "zor/exception.h"
#include "zor/log.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

// A duplicate id enters the error message behind untranslatedMark().
WString marked(const WString& text) { return untranslatedMark() + text; }

// A failure that is no zor::Exception is written to the log as the array's own item before it passes on.
void logForeignFailure(const MessageRecord& reason, const FunctionRecord& function, std::int32_t line) {
  Log::writeItem(reason, function, CLS_Array, company::Torvel, logtype::Error, nullptr, nullptr, "base/array", line,
                 WString());
}

// copyOf and pointerTo together turn a nullable id pointer into an owned copy and back, so an id
// handed to listeners stays valid while hooks or listeners change the element.
std::optional<WString> copyOf(const WString* text) {
  return text != nullptr ? std::optional<WString>(*text) : std::nullopt;
}

const WString* pointerTo(const std::optional<WString>& text) { return text ? &*text : nullptr; }

}  // namespace

// --- Adding ---------------------------------------------------------------------------------------------

std::int32_t Array::addElement(std::unique_ptr<ValueType> value, const WString* id, const Iid& originator) {
  // The planned position, which beforeAdd sees; it is replaced by where the element really lands.
  std::uint32_t index = size();
  ArrayElement* element = nullptr;
  try {
    beforeAdd(index, *value, id, originator);
    // A duplicate id is refused only while uniqueIds_ is set; otherwise two elements may share one
    // id.
    if (id != nullptr && uniqueIds_ && locate(*id) != nullptr) {
      raiseArrayException(MSG_ElementAlreadyExists, FNC_addElement, makeArguments(marked(*id)));
    }
    // The size is read again because beforeAdd may have changed the array.
    std::unique_ptr<ArrayElement> made = makeElement(std::move(value), size());
    if (id != nullptr) made->setId(*id);
    element = made.get();
    index = appendElement(std::move(made));
  } catch (const Exception& failure) {
    // A veto ends the add quietly with -1 and no notification; any other Exception is raised again
    // with this add as context.
    if (isVeto(failure)) return -1;
    raiseWithContext(failure, MSG_UnableToAdd, FNC_addElement, CLS_Array, "base/array", 713);
  } catch (...) {
    logForeignFailure(MSG_UnableToAdd, FNC_addElement, 720);
    throw;
  }
  // Stored: from here on what fails reaches the caller and the element stays.
  const std::optional<WString> idCopy = originator == noNotification ? std::nullopt : copyOf(id);
  // Order of the news: links first, then the afterAdd hook, then the element change, and the new
  // size last.
  notifyLinks(ArrayChange::Add, *element, originator);
  afterAdd(index, originator);
  sendElementChange(ArrayChange::Add, index, pointerTo(idCopy), originator);
  notify(ArrayChange::Size, originator);
  return static_cast<std::int32_t>(index);
}

std::int32_t Array::add(std::unique_ptr<ValueType> value, const Iid& originator) {
  return addElement(std::move(value), nullptr, originator);
}

std::int32_t Array::add(const WString& id, std::unique_ptr<ValueType> value, const Iid& originator) {
  return addElement(std::move(value), &id, originator);
}

std::int32_t Array::append(const Array& other, bool deep, const Iid& originator) {
  // The result is the index of the last add: appending 3 elements of an array to itself gives 6
  // elements and returns 5. It is -1 when other is empty or the last add was vetoed.
  std::int32_t result = -1;
  // Counted first: appending an array to itself adds each element once.
  const std::uint32_t count = other.size();
  for (std::uint32_t i = 0; i < count; ++i) {
    const ArrayElement& element = *other.elements_[i];
    // The id is copied because adding to the same array runs hooks that could change the source
    // element.
    const std::optional<WString> id = copyOf(element.findId());
    result = addElement(element.getValue()->clone(deep, false, false), pointerTo(id), originator);
  }
  return result;
}

Array& Array::appendAll(const Array& other) {
  // A deep copy, announced with undefinedIid as originator.
  append(other, true, undefinedIid);
  return *this;
}

// --- Inserting --------------------------------------------------------------------------------------------

void Array::insertValue(std::uint32_t index, std::unique_ptr<ValueType> value, const WString* id,
                        const Iid& originator) {
  ArrayElement* element = nullptr;
  try {
    checkIndex(index, FNC_insertValue);
    beforeInsert(index, *value, id, originator);
    // The hook may have changed the array.
    if (index >= size()) checkIndex(index, FNC_insertValue);
    if (id != nullptr && uniqueIds_ && locate(*id) != nullptr) {
      raiseArrayException(MSG_ElementAlreadyExists, FNC_insertValue, makeArguments(marked(*id)));
    }
    std::unique_ptr<ArrayElement> made = makeElement(std::move(value), index);
    if (id != nullptr) made->setId(*id);
    element = made.get();
    // Cached positions from index on are stale after the insert: with 10 valid positions, an
    // insert at 4 keeps only 4.
    if (validIndexCount_.load(std::memory_order_acquire) > index) {
      validIndexCount_.store(index, std::memory_order_release);
    }
    elements_.insert(elements_.begin() + index, std::move(made));
    try {
      if (id != nullptr) enterId(element);
      updateIndexing();
    } catch (...) {
      leaveId(element);
      elements_.erase(elements_.begin() + index);
      throw;
    }
  } catch (const Exception& failure) {
    // A veto leaves the insert silently; other failures are wrapped as MSG_UnableToInsert.
    if (isVeto(failure)) return;
    raiseArrayException(failure, &MSG_UnableToInsert, FNC_insertValue);
  } catch (...) {
    logForeignFailure(MSG_UnableToInsert, FNC_insertValue, 1282);
    throw;
  }
  const std::optional<WString> idCopy = originator == noNotification ? std::nullopt : copyOf(id);
  notifyLinks(ArrayChange::Insert, *element, originator);
  afterInsert(index, originator);
  sendElementChange(ArrayChange::Insert, index, pointerTo(idCopy), originator);
  notify(ArrayChange::Size, originator);
}

void Array::insert(std::uint32_t index, std::unique_ptr<ValueType> value, const Iid& originator) {
  insertValue(index, std::move(value), nullptr, originator);
}

void Array::insert(std::uint32_t index, const WString& id, std::unique_ptr<ValueType> value, const Iid& originator) {
  insertValue(index, std::move(value), &id, originator);
}

// --- Setting ----------------------------------------------------------------------------------------------

ValueContainerBase* Array::containerOf(const ArrayElement& element) const {
  // Only an array value whose array is a value container is returned; others are set as plain
  // values.
  const ValueType* value = element.getValue();
  if (value->getType() != ValueEnum::Array) return nullptr;
  SmartPointer<Array> array;
  value->toArray(array, false);
  // The value keeps the array alive.
  return array.isValid() && array->isValueContainer() ? array.getBody() : nullptr;
}

ArrayElement* Array::putValue(ArrayElement& element, std::uint32_t index, std::unique_ptr<ValueType> value,
                              const WString* newId, const WString* hookId, const Iid& originator, bool& contained) {
  // A container takes the value itself; hooks, id checks and the element notifications are
  // skipped, and contained tells finishSet so.
  if (ValueContainerBase* container = containerOf(element)) {
    contained = true;
    container->setContainerValue(std::move(value), originator);
    return &element;
  }
  beforeSet(index, *value, hookId, originator);
  if (newId != nullptr && uniqueIds_) {
    const ArrayElement* holder = locate(*newId);
    // A clash counts only with another element; keeping the element's own id is allowed.
    if (holder != nullptr && holder != &element) raiseArrayException(MSG_UnableToSet, FNC_setValue);
  }
  ArrayElement* target = &element;
  // A plain element whose new value needs a node is replaced by one, and the caller must go on
  // with the returned pointer.
  if (!target->isNode() && value->needsNode()) target = makeNode(*target);
  target->setValue(std::move(value));
  return target;
}

void Array::finishSet(ArrayElement& element, std::uint32_t index, bool contained, const WString* newId,
                      const Iid& originator) {
  if (!contained) {
    const std::optional<WString> elementId =
        originator == noNotification ? std::nullopt : copyOf(element.findId());
    notifyLinks(ArrayChange::Value, element, originator);
    afterSet(index, originator);
    sendElementChange(ArrayChange::Value, index, pointerTo(elementId), originator);
  }
  // The rename happens only if the element is still at its index, since listeners of the set may
  // have moved or removed it.
  if (newId != nullptr && index < size() && elements_[index].get() == &element) setId(element, *newId, originator);
}

void Array::setValue(std::uint32_t index, std::unique_ptr<ValueType> value, const WString* id,
                     const Iid& originator) {
  ArrayElement* element = nullptr;
  bool contained = false;
  try {
    element = elementAt(index, FNC_setValue);
    // The index form passes id both as the new id and as the id the hooks see.
    element = putValue(*element, index, std::move(value), id, id, originator, contained);
  } catch (const Exception& failure) {
    if (isVeto(failure)) return;
    throw;
  } catch (...) {
    logForeignFailure(MSG_UnableToSet, FNC_setValue, 2011);
    throw;
  }
  finishSet(*element, index, contained, id, originator);
}

void Array::setValue(const WString& id, std::unique_ptr<ValueType> value, const Iid& originator) {
  ArrayElement* element = nullptr;
  std::uint32_t index = 0;
  bool contained = false;
  try {
    element = findElement(id, &FNC_setValue);
    index = indexOf(element);
    // A copy of the id is what beforeSet sees; no new id is passed because the id already names
    // this element.
    const WString hookId(id);
    element = putValue(*element, index, std::move(value), nullptr, &hookId, originator, contained);
  } catch (const Exception& failure) {
    if (isVeto(failure)) return;
    throw;
  } catch (...) {
    logForeignFailure(MSG_UnableToSet, FNC_setValue, 2056);
    throw;
  }
  finishSet(*element, index, contained, nullptr, originator);
}

// --- Identifiers -------------------------------------------------------------------------------------------

void Array::setId(const WString& id, const WString& newId, const Iid& originator) {
  setId(*findElement(id, &FNC_setId), newId, originator);
}

void Array::setId(ArrayElement& element, const WString& newId, const Iid& originator) {
  const WString* current = element.findId();
  // Giving an element the id it already has does nothing and sends nothing.
  if (current != nullptr && *current == newId) return;
  // Any holder of newId is another element here, since the same element returned above.
  if (uniqueIds_ && locate(newId) != nullptr) raiseArrayException(MSG_UnableToSet, FNC_setId);
  std::optional<WString> old;
  if (current != nullptr) {
    // The old id is copied before leaveId, so notifyId can report it; an element without id
    // reports null.
    old = *current;
    leaveId(&element);
  }
  element.setId(newId);
  enterId(&element);
  notifyId(element, pointerTo(old), originator);
}

// --- Removing ----------------------------------------------------------------------------------------------

std::unique_ptr<ArrayElement> Array::removeAt(std::uint32_t index, bool erase, const Iid& originator) {
  // Checked first; the check also makes the element's cached position true.
  checkIndex(index, FNC_remove);
  std::unique_ptr<ArrayElement> element = std::move(elements_[index]);
  elements_.erase(elements_.begin() + index);
  // As in insertValue, cached positions from the removed index on become stale.
  if (validIndexCount_.load(std::memory_order_acquire) > index) validIndexCount_.store(index, std::memory_order_release);
  if (element->hasId()) leaveId(element.get());
  // A current element that is removed is cleared and announced before the removal itself.
  if (current_ == element.get()) {
    current_ = nullptr;
    notify(ArrayChange::Current, originator);
  }
  notifyLinks(ArrayChange::Remove, *element, originator);
  sendElementChange(ArrayChange::Remove, index, element->findId(), originator);
  // Without erase the element goes back to the caller; with erase it dies before the Size
  // notification.
  if (erase) element.reset();
  notify(ArrayChange::Size, originator);
  return element;
}

void Array::remove(const WString& id, const Iid& originator) {
  removeAt(indexOf(lookup(id, &FNC_remove)), true, originator);
}

void Array::remove(std::uint32_t index, const Iid& originator) { removeAt(index, true, originator); }

std::unique_ptr<ArrayElement> Array::takeElement(std::uint32_t index) {
  // Taken without any notification and cut loose from this array as owner; adoptElement is the
  // counterpart that sets the owner again.
  std::unique_ptr<ArrayElement> element = removeAt(index, false, noNotification);
  if (element->isNode()) static_cast<ArrayElementNode&>(*element).setOwner(nullptr);
  return element;
}

std::uint32_t Array::adoptElement(std::unique_ptr<ArrayElement> element) {
  // The same id rule as for adding, checked before the element's owner is changed.
  if (const WString* id = element->findId(); id != nullptr && uniqueIds_ && locate(*id) != nullptr) {
    raiseArrayException(MSG_ElementAlreadyExists, FNC_adoptElement, makeArguments(marked(*id)));
  }
  if (element->isNode()) static_cast<ArrayElementNode&>(*element).setOwner(this);
  return appendElement(std::move(element));
}

void Array::clear(const Iid& originator) {
  // The array is empty before the first element dies, so that nothing a dying node sends finds a
  // half-cleared array.
  std::vector<std::unique_ptr<ArrayElement>> doomed;
  // Swapping leaves elements_ empty at once while the old elements stay alive in doomed.
  doomed.swap(elements_);
  idIndex_.clear();
  indexed_ = false;
  validIndexCount_.store(0, std::memory_order_release);
  const bool hadCurrent = current_ != nullptr;
  current_ = nullptr;
  for (std::unique_ptr<ArrayElement>& element : doomed) {
    // Every node is marked as destroying before the first one is freed.
    if (element->isNode()) static_cast<ArrayElementNode&>(*element).setDestroying();
  }
  for (std::unique_ptr<ArrayElement>& element : doomed) element.reset();
  if (hadCurrent) notify(ArrayChange::Current, originator);
  notify(ArrayChange::Clear, originator);
  notify(ArrayChange::Size, originator);
}

// --- Attributes of a value -----------------------------------------------------------------------------------

QuantityId Array::setQuantityId(std::uint32_t index, QuantityId quantityId, const Iid& originator) {
  ArrayElement* element = elementAt(index, FNC_setQuantityId);
  // The quantity change is announced even when the old and new ids are equal; flags and the used
  // state are announced only when their setter reports a change.
  const QuantityId old = element->getValue()->setQuantityId(quantityId);
  notifyElementAndLinks(ArrayChange::Quantity, *element, originator);
  return old;
}

void Array::setFlags(std::uint32_t index, std::uint8_t flags, const Iid& originator) {
  ArrayElement* element = elementAt(index, FNC_setFlags);
  if (element->getValue()->setFlags(flags)) notifyElementAndLinks(ArrayChange::Flags, *element, originator);
}

void Array::setUsed(const WString& id, bool used, const Iid& originator) {
  ArrayElement* element = findElement(id, &FNC_setUsed);
  if (element->getValue()->setUsed(used)) notifyElementAndLinks(ArrayChange::Flags, *element, originator);
}

// --- Links -----------------------------------------------------------------------------------------------------

void Array::removeAllLinks(bool recursive) {
  // By position and re-checked: a detached link may change the array.
  for (std::uint32_t i = 0; i < size(); ++i) {
    ArrayElement& element = *elements_[i];
    if (!element.isNode()) continue;
    auto& node = static_cast<ArrayElementNode&>(element);
    // Detaching may change the array, so the element is looked up again at its index before any
    // use.
    if (node.getChildCount() != 0) node.removeAllChildren();
    if (!recursive || i >= size() || elements_[i].get() != &element) continue;
    const ValueType* value = node.getValue();
    if (value == nullptr || value->getType() != ValueEnum::Array) continue;
    SmartPointer<Array> nested;
    value->toArray(nested, false);
    // Only a nested array owned by this node is followed; an array owned by another holder keeps
    // its links.
    if (nested.isValid() && nested->getOwner() == static_cast<PathNode*>(static_cast<LinkParent*>(&node))) {
      nested->removeAllLinks(true);
    }
  }
}

void Array::removeOwnLinks() {
  // Removes the links hanging on this array's owner, if that owner is a LinkParentBase.
  if (auto* owner = dynamic_cast<LinkParentBase*>(getOwner())) owner->removeAllChildren();
}

void Array::notifyLinksAt(std::uint32_t index, Notification& event) {
  // An index past the end or a plain element sends nothing.
  if (index >= size() || !elements_[index]->isNode()) return;
  static_cast<ArrayElementNode&>(*elements_[index]).notifyChildren(event);
}

}  // namespace zor::base
