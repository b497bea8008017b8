/*
 * Implements Array's storage, lookup, notification and teardown. Elements live in a vector in
 * position order; each caches its own position, and validIndexCount_ counts how many leading
 * cached positions are right, so appends advance it when it was current and readers repair the
 * rest lazily through refreshIndices. Identifiers are found by a linear scan until the element
 * count passes unindexedLimit; from then on an identifier index is kept, and entry numbers give
 * each identified element its order among equal identifiers. Changes are announced only when the
 * array is heard and the originator is not noNotification, and never while it is being destroyed.
 */
#include "zor/base/array/array.h"

#include <algorithm>
#include <thread>

#include "zor/base/array/arrayexception.h"
#include "zor/base/records.h"
#include "zor/base/text/sharedwstringlist.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/valueenum.h"
#include "zor/cloneable.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

// Prefixes untranslatedMark() to text used as a message argument; markedNumber does the same for a
// number converted to wide text.
WString marked(const WString& text) { return untranslatedMark() + text; }
WString markedNumber(std::uint32_t number) { return marked(StringConverter::toWString(number)); }

}  // namespace

Array::Array() = default;

namespace {

// The nested arrays that destroyed arrays let go of. The outermost destructor on the thread releases
// them one after another, so that a deep tree is torn down in a loop, not by recursion.
thread_local std::vector<SmartPointer<Array>>* releasedArrays = nullptr;

}  // namespace

// The identifier index and current element are cleared before any element dies, so neither points
// at a deleted element during the loop. Nested arrays are parked in the thread-local
// releasedArrays: only the outermost destructor on the thread owns that vector and drains it,
// while inner ones only append to it.
Array::~Array() {
  // Nodes that die now detach their links; what those send back into this array is dropped.
  destroying_ = true;
  idIndex_.clear();
  indexed_ = false;
  current_ = nullptr;
  std::vector<SmartPointer<Array>> released;
  // A null releasedArrays means no Array destructor is running further up this thread's stack.
  const bool outermost = releasedArrays == nullptr;
  if (outermost) releasedArrays = &released;
  for (std::unique_ptr<ArrayElement>& element : elements_) {
    // A nested array outlives its element (which detaches it first) until the loop below.
    const ValueType* value = element ? element->getValue() : nullptr;
    // Only an ArrayValue's array is kept; the reference held here keeps it alive past
    // element.reset() until the drain loop below.
    if (value != nullptr && value->getType() == ValueEnum::Array) {
      if (const auto* held = dynamic_cast<const ArrayValue*>(value)) {
        SmartPointer<Array> array = held->getArray();
        if (array.isValid()) releasedArrays->push_back(std::move(array));
      }
    }
    element.reset();
  }
  // An inner destructor leaves its nested arrays in the outer vector and returns without releasing
  // them.
  if (!outermost) return;
  while (!released.empty()) {
    // The entry is moved out and popped before it is released, because an array destroyed by that
    // release pushes its own nested arrays onto this same vector, which may reallocate it.
    // Example: for a chain A, B, C, A's loop holds B; releasing B queues C; the next pass releases
    // C, so stack depth stays flat.
    SmartPointer<Array> array = std::move(released.back());
    released.pop_back();
    array.release();
  }
  // Cleared only once the vector is empty, so arrays destroyed during the drain append to it
  // instead of starting their own drain.
  releasedArrays = nullptr;
}

// Announces TypeConversionMode only when the mode really changes; the previous mode is answered
// either way.
std::int32_t Array::setTypeConversionMode(std::int32_t mode, const Iid& originator) {
  const std::int32_t old = typeConversionMode_;
  if (mode != old) {
    typeConversionMode_ = mode;
    notify(ArrayChange::TypeConversionMode, originator);
  }
  return old;
}

// Spins, yielding the thread, until this caller is the one that swaps busy from false to true;
// acquire ordering makes body_ as the previous holder left it visible.
Array::ReadWriteMutexHolder::Section::Section(std::atomic<bool>& busy) : busy_(busy) {
  while (busy_.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
}

SmartPointer<Array::ReadWriteMutexBody> Array::ReadWriteMutexHolder::get() const {
  const Section section(busy_);
  return body_;
}

void Array::ReadWriteMutexHolder::share(const ReadWriteMutexHolder& other) {
  // The other holder's body is read under its own section before this one is entered, so no thread
  // holds two sections at once and concurrent a.share(b) and b.share(a) cannot deadlock.
  SmartPointer<ReadWriteMutexBody> body = other.get();
  // Declared outside the block so the previous body is let go after the section ends, not while
  // other threads spin on it.
  SmartPointer<ReadWriteMutexBody> old;
  {
    const Section section(busy_);
    old = std::move(body_);
    body_ = std::move(body);
  }
}

SmartPointer<Array::ReadWriteMutexBody> Array::getReadWriteMutex() const { return readWriteMutex_.get(); }

TypeInfo Array::getTypeInfo() const { return TypeInfo::forClass(identity_, ValueEnum::Array); }

// --- Notification -----------------------------------------------------------------------------------

void Array::send(ArrayChange& change) {
  // During destruction nothing is sent. Listeners hear a change before it travels up through
  // LinkParent::onNotifyBack.
  if (destroying_) return;
  EventSender<ArrayChange>::send(change);
  LinkParent::onNotifyBack(change);
}

void Array::onNotifyBack(Notification& event) {
  if (destroying_) return;
  // Changes coming back from below also reach this array's own listeners; other notification kinds
  // only go on up to the link parent.
  if (event.isKindOf(classid::ArrayChange)) EventSender<ArrayChange>::send(static_cast<ArrayChange&>(event));
  LinkParent::onNotifyBack(event);
}

// An array with neither owner nor listeners builds no change objects at all.
bool Array::isHeard() const { return !destroying_ && (getOwner() != nullptr || hasListeners()); }

void Array::notify(std::int32_t kind, const Iid& originator) {
  // noNotification as originator silences the change.
  if (originator == noNotification || !isHeard()) return;
  SmartPointer<ArrayChange> change(new ArrayChange(kind, iid_, originator));
  send(*change);
}

void Array::sendElementChange(std::int32_t kind, std::uint32_t index, const WString* id, const Iid& originator) {
  if (originator == noNotification || !isHeard()) return;
  SmartPointer<ArrayChange> change(new ArrayChange(kind, iid_, static_cast<std::int32_t>(index), id, originator));
  // The change path starts with the element's identifier, or its position as text when it has
  // none.
  change->addPathComponent(id != nullptr ? *id : StringConverter::indexToWString(index));
  send(*change);
}

void Array::notifyElement(std::int32_t kind, const ArrayElement& element, const Iid& originator) {
  if (originator == noNotification || !isHeard()) return;
  sendElementChange(kind, indexOf(&element), element.findId(), originator);
}

void Array::notifyLinks(std::int32_t kind, ArrayElement& element, const Iid& originator) {
  // Only nodes have link children; plain elements and nodes without children produce nothing.
  if (originator == noNotification || destroying_ || !element.isNode()) return;
  auto& node = static_cast<ArrayElementNode&>(element);
  if (node.getChildCount() == 0) return;
  SmartPointer<ArrayChange> change(new ArrayChange(kind, iid_, originator, true));
  node.notifyChildren(*change);
}

void Array::notifyElementAndLinks(std::int32_t kind, ArrayElement& element, const Iid& originator) {
  // Links are told before the array's own listeners and owner.
  notifyLinks(kind, element, originator);
  notifyElement(kind, element, originator);
}

void Array::notifyId(const ArrayElement& element, const WString* oldId, const Iid& originator) {
  if (originator == noNotification || !isHeard()) return;
  const std::uint32_t index = indexOf(&element);
  SmartPointer<ArrayChange> change(
      new ArrayChange(ArrayChange::Id, iid_, static_cast<std::int32_t>(index), oldId, element.findId(), originator));
  // The path uses the old identifier, the name under which listeners knew the element; the change
  // carries both the old and the new one.
  change->addPathComponent(oldId != nullptr ? *oldId : StringConverter::indexToWString(index));
  send(*change);
}

// The hooks run even when no one listens; the announcement uses undefinedIid as originator, so
// noNotification never silences it.
void Array::onNodeLinkChanged(ArrayElementNode& node, bool added) {
  if (destroying_) return;
  const std::uint32_t index = indexOf(&node);
  if (added) {
    onLinkAdded(index, node.findId());
  } else {
    onLinkRemoved(index, node.findId());
  }
  notifyElement(added ? ArrayChange::Link : ArrayChange::Unlink, node, undefinedIid);
}

// --- Hooks --------------------------------------------------------------------------------------------

void Array::beforeInsert(std::uint32_t, const ValueType&, const WString*, const Iid&) {}
void Array::afterInsert(std::uint32_t, const Iid&) {}
void Array::beforeAdd(std::uint32_t, const ValueType&, const WString*, const Iid&) {}
void Array::afterAdd(std::uint32_t, const Iid&) {}
void Array::beforeSet(std::uint32_t, const ValueType&, const WString*, const Iid&) {}
void Array::afterSet(std::uint32_t, const Iid&) {}
void Array::onLinkAdded(std::uint32_t, const WString*) {}
void Array::onLinkRemoved(std::uint32_t, const WString*) {}

// A failure counts as a veto when its reason is the MSG_VetoArrayChange record itself; the
// comparison is by address, not by text.
bool Array::isVeto(const LogItemBase& failure) { return failure.getReason() == &MSG_VetoArrayChange; }

// --- Positions and identifiers --------------------------------------------------------------------

void Array::checkIndex(std::uint32_t index, const FunctionRecord& function) const {
  // Example: with 3 elements, index 5 raises "Index 5 is out of range [0..2]", all three numbers
  // marked untranslated.
  const std::uint32_t count = size();
  if (index >= count) {
    raiseArrayException(MSG_IndexOutOfRange, function,
                        makeArguments(markedNumber(index), marked(u"0"), markedNumber(count - 1)));
  }
  // A valid position beyond the repaired prefix triggers a repair, so an element fetched after
  // checkIndex carries its correct position.
  if (index >= validIndexCount_.load(std::memory_order_acquire)) refreshIndices(false);
}

void Array::refreshIndices(bool restart) const {
  // Positions below validIndexCount_ are trusted, so a plain refresh starts there. Example:
  // validIndexCount_ 2 with 5 elements sets positions 2, 3 and 4 and stores 5.
  std::uint32_t first = restart ? 0 : validIndexCount_.load(std::memory_order_acquire);
  const std::uint32_t count = size();
  for (std::uint32_t i = first; i < count; ++i) elements_[i]->setIndex(i);
  validIndexCount_.store(count, std::memory_order_release);
}

std::uint32_t Array::indexOf(const ArrayElement* element) const {
  // A cached position at or past the valid count may be stale and is repaired first; one below it
  // is right by the invariant.
  if (element->getIndex() >= validIndexCount_.load(std::memory_order_acquire)) refreshIndices(false);
  return element->getIndex();
}

ArrayElement* Array::locate(const WString& id) const {
  if (indexed_) return idIndex_.find(id);
  ArrayElement* first = nullptr;
  for (const std::unique_ptr<ArrayElement>& element : elements_) {
    const WString* carried = element->findId();
    if (carried == nullptr || *carried != id) continue;
    // With unique identifiers the first match is the only one; otherwise the lowest entry number
    // wins, which is the element entered first, not the one at the lowest position.
    if (uniqueIds_) return element.get();
    if (first == nullptr || element->getEntry() < first->getEntry()) first = element.get();
  }
  return first;
}

// Unlike findElement, a null function record lets a missing identifier answer null, and the
// identifier in the message is marked untranslated.
ArrayElement* Array::lookup(const WString& id, const FunctionRecord* function) const {
  ArrayElement* element = locate(id);
  if (element == nullptr && function != nullptr) {
    raiseArrayException(MSG_ItemNotFound, *function, makeArguments(marked(id)));
  }
  return element;
}

ArrayElement* Array::findElement(const WString& id, const FunctionRecord* function) const {
  ArrayElement* element = locate(id);
  if (element == nullptr) {
    // Here the identifier is passed unmarked.
    raiseArrayException(MSG_ItemNotFound, function != nullptr ? *function : FNC_findElement, makeArguments(id));
  }
  return element;
}

ArrayElement* Array::elementAt(std::uint32_t index, const FunctionRecord& function) const {
  checkIndex(index, function);
  return elements_[index].get();
}

void Array::enterId(ArrayElement* element) {
  // Entry numbers only grow; on reaching entryLimit they are compacted by renumberEntries before
  // the next one is given, so order among equal identifiers survives.
  if (nextEntry_ == ArrayElement::entryLimit) renumberEntries();
  element->setEntry(nextEntry_++);
  if (indexed_) idIndex_.insert(element);
}

void Array::leaveId(const ArrayElement* element) {
  if (indexed_) idIndex_.erase(element);
}

// Every element that carries an identifier, sorted by entry number, that is, by the order in which
// identifiers were entered.
std::vector<ArrayElement*> Array::identifiedInEntryOrder() const {
  std::vector<ArrayElement*> identified;
  for (const std::unique_ptr<ArrayElement>& element : elements_)
    if (element->hasId()) identified.push_back(element.get());
  std::sort(identified.begin(), identified.end(),
            [](const ArrayElement* a, const ArrayElement* b) { return a->getEntry() < b->getEntry(); });
  return identified;
}

// Example: entries 4, 9 and 17 become 0, 1 and 2, and the next one given is 3; relative order is
// unchanged.
void Array::renumberEntries() {
  const std::vector<ArrayElement*> identified = identifiedInEntryOrder();
  nextEntry_ = 0;
  for (ArrayElement* element : identified) element->setEntry(nextEntry_++);
}

void Array::updateIndexing() {
  // Indexing is one-way: it starts once the element count passes unindexedLimit and is kept from
  // then on; below that, locate scans.
  if (indexed_ || elements_.size() <= unindexedLimit) return;
  // Elements that carry identifiers already are entered in their order.
  const std::vector<ArrayElement*> identified = identifiedInEntryOrder();
  idIndex_.reserve(static_cast<std::uint32_t>(identified.size()));
  // Inserting in entry order places equal identifiers in the index in the order they were entered.
  for (ArrayElement* element : identified) idIndex_.insert(element);
  indexed_ = true;
}

// --- Plain reads ------------------------------------------------------------------------------------

ValueType* Array::getValue(std::uint32_t index) { return elementAt(index, FNC_getValue)->getValue(); }
// Reads by position check the position first; reads by identifier go through lookup, which raises
// for a missing one.
const ValueType* Array::getValue(std::uint32_t index) const { return elementAt(index, FNC_getValue)->getValue(); }
ValueType* Array::getValue(const WString& id) { return lookup(id, &FNC_getValue)->getValue(); }
const ValueType* Array::getValue(const WString& id) const { return lookup(id, &FNC_getValue)->getValue(); }

// Unwraps one level only: an array-typed value whose array is a value container answers the
// wrapped value; any other value, an invalid array or an empty container answers the element's own
// value.
ValueType* Array::getContainerValue(std::uint32_t index) const {
  ValueType* value = elementAt(index, FNC_getValue)->getValue();
  if (value->getType() != ValueEnum::Array) return value;
  SmartPointer<Array> array;
  value->toArray(array, false);
  if (!array.isValid() || !array->isValueContainer()) return value;
  ValueType* wrapped = array->getContainerValue();
  return wrapped != nullptr ? wrapped : value;
}

std::int32_t Array::getType(std::uint32_t index) const { return elementAt(index, FNC_getType)->getValue()->getType(); }
std::int32_t Array::getType(const WString& id) const { return findElement(id, &FNC_getType)->getValue()->getType(); }

TypeInfo Array::getTypeInfo(std::uint32_t index) const {
  return elementAt(index, FNC_getTypeInfo)->getValue()->getTypeInfo();
}

QuantityId Array::getQuantityId(std::uint32_t index) const {
  return elementAt(index, FNC_getQuantityId)->getValue()->getQuantityId();
}

bool Array::isQuantifiable(std::uint32_t index) const {
  return elementAt(index, FNC_isQuantifiable)->getValue()->isQuantifiable();
}

std::uint8_t Array::getFlags(std::uint32_t index) const { return elementAt(index, FNC_getFlags)->getValue()->getFlags(); }

bool Array::isUsed(const WString& id) const { return findElement(id, &FNC_isUsed)->getValue()->isUsed(); }

const WString& Array::getId(std::uint32_t index) const { return elementAt(index, FNC_getId)->getId(); }

bool Array::hasId(std::uint32_t index) const { return elementAt(index, FNC_hasId)->hasId(); }

// A missing identifier raises with findElement's own record, not one naming getIndex.
std::uint32_t Array::getIndex(const WString& id) const { return indexOf(findElement(id)); }

// --- The current element ------------------------------------------------------------------------------

void Array::resetCurrent(const Iid& originator) {
  // Clearing an already empty current element is silent.
  if (current_ == nullptr) return;
  current_ = nullptr;
  notify(ArrayChange::Current, originator);
}

void Array::setCurrent(const WString& id, const Iid& originator) {
  ArrayElement* element = findElement(id, &FNC_setCurrent);
  // Selecting the element that is already current announces nothing.
  if (element == current_) return;
  current_ = element;
  notify(ArrayChange::Current, originator);
}

void Array::setCurrent(std::uint32_t index, const Iid& originator) {
  ArrayElement* element = elementAt(index, FNC_setCurrent);
  if (element == current_) return;
  current_ = element;
  notify(ArrayChange::Current, originator);
}

std::uint32_t Array::getCurrentIndex() const {
  if (current_ == nullptr) raiseArrayException(MSG_CurrentElementNotAvailable, FNC_getIndex);
  return indexOf(current_);
}

const WString& Array::getCurrentId() const {
  if (current_ == nullptr) raiseArrayException(MSG_CurrentElementNotAvailable, FNC_getId);
  return current_->getId();
}

// --- Links ----------------------------------------------------------------------------------------------

namespace {

ArrayElementNode* asNode(ArrayElement* element) {
  return element->isNode() ? static_cast<ArrayElementNode*>(element) : nullptr;
}

// Fetching a link raises ValueHasNoLinks with the getLink record for a plain element, while
// counting treats one as 0.
ArrayElementNode* linkOf(ArrayElement* element) {
  ArrayElementNode* node = asNode(element);
  if (node == nullptr) raiseArrayException(MSG_ValueHasNoLinks, FNC_getLink);
  return node;
}

std::uint32_t countLinks(ArrayElement* element) {
  const ArrayElementNode* node = asNode(element);
  return node != nullptr ? node->getChildCount() : 0;
}

std::uint32_t countLinks(ArrayElement* element, std::uint8_t usage) {
  const ArrayElementNode* node = asNode(element);
  return node != nullptr ? node->countChildrenOfKind(usage) : 0;
}

}  // namespace

ArrayElementNode* Array::getLink(std::uint32_t index) const { return linkOf(elementAt(index, FNC_getLink)); }
ArrayElementNode* Array::getLink(const WString& id) const { return linkOf(findElement(id, &FNC_getLink)); }

std::uint32_t Array::getLinkCount(const WString& id, std::uint8_t usage) const {
  return countLinks(findElement(id, &FNC_getLinkCount), usage);
}

std::uint32_t Array::getLinkCount(const WString& id) const { return countLinks(findElement(id, &FNC_getLinkCount)); }

std::uint32_t Array::getLinkCount(std::uint32_t index, std::uint8_t usage) const {
  return countLinks(elementAt(index, FNC_getLinkCount), usage);
}

std::uint32_t Array::getLinkCount(std::uint32_t index) const {
  return countLinks(elementAt(index, FNC_getLinkCount));
}

std::uint32_t Array::getOwnLinkCount(std::uint8_t usage) const {
  // An owner that is no LinkParentBase counts as no links, like no owner at all.
  const auto* owner = dynamic_cast<const LinkParentBase*>(getOwner());
  return owner != nullptr ? owner->countChildrenOfKind(usage) : 0;
}

std::uint32_t Array::getOwnLinkCount() const {
  const auto* owner = dynamic_cast<const LinkParentBase*>(getOwner());
  return owner != nullptr ? owner->getChildCount() : 0;
}

// --- The array in its owner -------------------------------------------------------------------------------

SmartPointer<Array> Array::getParentArray() const {
  // Only an owner that is an element node leads to a parent array; any other owner answers null,
  // as a root does.
  const auto* node = dynamic_cast<const ArrayElementNode*>(getOwner());
  return SmartPointer<Array>(node != nullptr ? node->getArray() : nullptr);
}

bool Array::hasElementOwner() const {
  const PathNode* owner = getOwner();
  return owner != nullptr && owner->isKindOf(classid::ArrayElementNode);
}

std::uint32_t Array::getOwnIndex() const {
  PathNode* owner = getOwner();
  if (owner == nullptr) raiseArrayException(MSG_HasNoOwner, FNC_getOwnIndex);
  // A failure of the downcast or of the node's own position lookup is re-raised as HasNoIndex with
  // that failure as cause.
  try {
    return downcast<ArrayElementNode>(owner)->getOwnIndex();
  } catch (const Exception& failure) {
    raiseArrayException(failure, &MSG_HasNoIndex, FNC_getOwnIndex);
  }
}

WString Array::getOwnId() const {
  PathNode* owner = getOwner();
  if (owner == nullptr) raiseArrayException(MSG_HasNoOwner, FNC_getOwnId);
  // The downcast sits outside the try, so its failure is not turned into ElementHasNoIdentifier.
  const ArrayElementNode* node = downcast<ArrayElementNode>(owner);
  try {
    return node->getId();
  } catch (const Exception& failure) {
    raiseArrayException(failure, &MSG_ElementHasNoIdentifier, FNC_getOwnId, makeArguments(node->getOwnIndex()));
  }
}

SmartPointer<Array> Array::getHolder(const SharedWStringList& path) const {
  const Array* holder = findHolder(path, 0);
  if (holder == nullptr) raiseArrayException(MSG_PathNotFound, FNC_getHolder);
  // findHolder only reads, so this form never turns an element into a node; the cast only lets the
  // result be shared.
  return SmartPointer<Array>(const_cast<Array*>(holder));
}

SmartPointer<Array> Array::getHolder(const SharedWStringList& path) {
  // For an empty path resolvePathFrom answers the array itself, which is no element node, so that
  // also raises PathNotFound.
  const auto* node = dynamic_cast<const ArrayElementNode*>(resolvePathFrom(path, 0));
  if (node == nullptr) raiseArrayException(MSG_PathNotFound, FNC_getHolder);
  return SmartPointer<Array>(node->getArray());
}

// Walks the path one component per array. Example: for ("cfg", "[1]") the element named cfg must
// be a node holding an array; that nested array matches "[1]" by identifier or else as position 1
// and, being last, answers itself.
const Array* Array::findHolder(const SharedWStringList& path, std::uint32_t position) const {
  if (position >= path.size()) return nullptr;
  const WString& component = path.item(position);
  // An identifier takes precedence over reading the component as a position.
  const ArrayElement* element = locate(component);
  try {
    if (element == nullptr) {
      const std::uint32_t index = StringConverter::wstringToIndex(component);
      if (index >= size()) return nullptr;
      element = elements_[index].get();
    }
    // The last component only has to exist; the answer is the array that holds it.
    if (position + 1 == path.size()) return this;
    // An intermediate element must already be a node holding an array; a plain array value does
    // not lead on.
    if (!element->isNode() || element->getValue()->getType() != ValueEnum::Array) return nullptr;
    SmartPointer<Array> nested;
    element->getValue()->toArray(nested, false);
    return nested.isValid() ? nested->findHolder(path, position + 1) : nullptr;
  } catch (const Exception&) {
    return nullptr;
  }
}

PathNode* Array::resolvePathFrom(const SharedWStringList& path, std::uint32_t position) {
  // Past the end of the path: the array itself only when the path is empty, null otherwise.
  if (position >= path.size()) return position == 0 ? this : nullptr;
  try {
    const WString& component = path.item(position);
    ArrayElement* element = locate(component);
    // An out-of-range position raises inside elementAt; the catch below turns that into null.
    if (element == nullptr) element = elementAt(StringConverter::wstringToIndex(component), FNC_resolvePathFrom);
    // Intermediate elements are followed only when they already are nodes; only the last one may
    // be converted.
    if (position + 1 < path.size()) {
      ArrayElementNode* node = asNode(element);
      return node != nullptr ? node->resolvePathFrom(path, position + 1) : nullptr;
    }
    ArrayElementNode* node = asNode(element);
    if (node == nullptr) node = makeNode(*element);
    return node;
  } catch (const Exception&) {
    return nullptr;
  }
}

// Positions are refreshed first so that element.getIndex() is its true slot in elements_.
ArrayElementNode* Array::makeNode(ArrayElement& element) {
  refreshIndices(false);
  const std::uint32_t position = element.getIndex();
  auto node = std::make_unique<ArrayElementNode>(nullptr, nullptr, 0);
  // The node takes the element's place among equal identifiers.
  node->initFrom(this, element);
  // Keeping the entry number keeps the node in the element's place among equal identifiers.
  node->setEntry(element.getEntry());
  ArrayElementNode* result = node.get();
  // current_ and the identifier index hold raw pointers, so both are retargeted before the
  // assignment below deletes the old element.
  if (current_ == &element) current_ = result;
  if (indexed_ && element.hasId()) idIndex_.replace(&element, result);
  elements_[position] = std::move(node);
  return result;
}

// --- Value container ------------------------------------------------------------------------------------

void Array::setContainerValue(std::unique_ptr<ValueType> value, const Iid& originator) {
  static_cast<void>(originator);
  value.reset();
  raiseArrayException(MSG_FunctionNotImplemented, FNC_setContainerValue);
}

void Array::removeContainerValue(const Iid& originator) {
  static_cast<void>(originator);
  raiseArrayException(MSG_FunctionNotImplemented, FNC_removeContainerValue);
}

// Always raises; no reference is ever answered.
Reference* Array::getReferenceToContainerValue() {
  raiseArrayException(MSG_FunctionNotImplemented, FNC_getReferenceToContainerValue);
}

// --- Storage ----------------------------------------------------------------------------------------------

std::uint32_t Array::appendValue(std::unique_ptr<ValueType> value) {
  // Appended without an identifier, so no uniqueness check applies.
  return appendElement(makeElement(std::move(value), size()));
}

std::uint32_t Array::appendValue(const WString& id, std::unique_ptr<ValueType> value) {
  // With duplicates allowed the same identifier may be entered again; locate then answers the
  // earlier element.
  if (uniqueIds_ && locate(id) != nullptr) {
    raiseArrayException(MSG_ElementAlreadyExists, FNC_appendValue, makeArguments(marked(id)));
  }
  std::unique_ptr<ArrayElement> element = makeElement(std::move(value), size());
  element->setId(id);
  return appendElement(std::move(element));
}

std::unique_ptr<ArrayElement> Array::makeElement(std::unique_ptr<ValueType> value, std::uint32_t index) {
  // needsNode decides whether the element is created as an ArrayElementNode bound to this array.
  if (value->needsNode()) return std::make_unique<ArrayElementNode>(this, std::move(value), index);
  return std::make_unique<ArrayElement>(std::move(value), index);
}

// If entering the identifier or updating indexing throws, the element is taken out again and the
// failure rethrown, so size() is as before.
std::uint32_t Array::appendElement(std::unique_ptr<ArrayElement> element) {
  const std::uint32_t index = size();
  element->setIndex(index);
  ArrayElement* entry = element.get();
  elements_.push_back(std::move(element));
  try {
    if (entry->hasId()) enterId(entry);
    updateIndexing();
  } catch (...) {
    leaveId(entry);
    elements_.pop_back();
    throw;
  }
  // The valid count advances only when it already covered every earlier position. Example: count 3
  // with new index 3 gives 4; a stale count of 2 with new index 5 stays 2, and a later refresh
  // sets positions from 2 on.
  if (validIndexCount_.load(std::memory_order_acquire) == index) {
    validIndexCount_.store(index + 1, std::memory_order_release);
  }
  return index;
}

}  // namespace zor::base
