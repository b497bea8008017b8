/*
 * Implements collections of named elements held in the record's nested array "elements". Each
 * mutating method takes the write lock, changes "elements", and calls an after-hook in which
 * subclasses queue follow-up events. Immediate and queued ChangeEvents are sent only after the
 * lock scope ends, the immediate event first. onNotifyBack turns notifications from nested members
 * into MemberChanged and LinkChanged events. beginUpdate and endUpdate detach the owner back
 * pointer for the duration of an update bracket and put it back at the outermost end.
 * setModifiedAsNew creates "elements" for a new collection, and getElementsArray assumes that
 * member exists.
 */
#include "zor/base/record/collectionbase.h"

#include "zor/base/array/arraychange.h"
#include "zor/base/event/customizablechange.h"
#include "zor/base/records.h"
#include "zor/base/codec/textwriter.h"
#include "zor/cloneable.h"
#include "zor/exception.h"
#include "zor/os/windowspath.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {

namespace {

constexpr const char* kFile = "base/collectionbase";

const WString& elementsKey() {
  static const WString key(u"elements");
  return key;
}

SmartPointer<Element> asElement(const SmartPointer<Array>& array) { return downcastPointer<Element>(array); }

}  // namespace

CollectionBase::CollectionBase(bool canBeEmpty, bool supportsDefault, std::int32_t senderClassUid)
    : CollectionInterface(canBeEmpty, supportsDefault, senderClassUid) {}

CollectionBase::CollectionBase(const CollectionBase& source, bool copyElements, CloneContext* cloneContext)
    : Element(source, copyElements, cloneContext), CollectionInterface(source) {}

CollectionBase::~CollectionBase() = default;

// --- Reading ---------------------------------------------------------------------------------------------

SmartPointer<Array> CollectionBase::getElementsArray() const { return getArray(elementsKey()); }

std::uint32_t CollectionBase::getElementCount() const { return getElementsArray()->size(); }

// Indexes without an id are skipped; the comparison is the one renameElement uses to detect
// clashes.
bool CollectionBase::containsName(const WString& name) const {
  const SmartPointer<Array> elements = getElementsArray();
  for (std::uint32_t i = 0; i < elements->size(); ++i) {
    if (elements->hasId(i) && StringConverter::compare(elements->getId(i), name, false) == 0) return true;
  }
  return false;
}

std::uint32_t CollectionBase::indexOf(const WString& name) const { return getElementsArray()->getIndex(name); }

SmartPointer<Element> CollectionBase::getElement(std::uint32_t index) {
  return asElement(getElementsArray()->getArray(index));
}

SmartPointer<Element> CollectionBase::getConstElement(std::uint32_t index) const {
  return asElement(getElementsArray()->getArray(index));
}

WString CollectionBase::getText() const { return WString(); }

WString CollectionBase::getName() const { return Element::getName(); }

std::int32_t CollectionBase::getSenderClassUid() const { return getConfiguredSenderClassUid(); }

DisplayName CollectionBase::getDisplayName() const { return DisplayName(); }

// --- Events ----------------------------------------------------------------------------------------------

SmartPointer<ChangeEvent> CollectionBase::makeEvent(const Iid& originator, std::int32_t kind, const WString& text1,
                                                    const WString& text2) const {
  // The collection's own iid is the event's sender.
  return CollectionInterface::makeEvent(getIid(), originator, kind, text1, text2);
}

// makeEvent may return null; such an event is dropped without notice.
void CollectionBase::queueEvent(ChangeEventList& events, const Iid& originator, std::int32_t kind, const WString& text1,
                                const WString& text2) const {
  SmartPointer<ChangeEvent> event = makeEvent(originator, kind, text1, text2);
  if (event.isValid()) events.push_back(event);
}

// The qualified call reaches Customizable::onNotifyBack directly, so this class's override does
// not translate the collection's own event again.
void CollectionBase::sendImmediate(const Iid& originator, std::int32_t kind, const WString& text1,
                                   const WString& text2) {
  const SmartPointer<ChangeEvent> event = makeEvent(originator, kind, text1, text2);
  if (!event.isValid()) return;
  getChangeEventSender().send(*event);
  Customizable::onNotifyBack(*event);
}

// The list is cleared after sending, so the caller may reuse it. A listener that throws leaves the
// remaining events unsent and the list uncleared.
void CollectionBase::sendEvents(ChangeEventList& events) {
  for (const SmartPointer<ChangeEvent>& event : events) {
    getChangeEventSender().send(*event);
    Customizable::onNotifyBack(*event);
  }
  events.clear();
}

// Translates only while the collection is not being destroyed, is modified and holds no write
// lock. Every event is still passed to the base afterwards.
void CollectionBase::onNotifyBack(Notification& event) {
  if (!isDestroying() && isModified() && !isWriteLocked()) {
    if (event.isKindOf(classid::CustomizableChange)) {
      const auto& change = static_cast<const CustomizableChange&>(event);
      const SharedWStringList* path = change.getPath();
      // Item 1 of the path is taken as the changed member's name; change kind 3 is left out, and
      // the change's class id travels as text.
      if (path != nullptr && path->size() >= 2 && change.getChangeKind() != 3) {
        sendImmediate(change.getOriginator(), MemberChanged, path->item(1),
                      StringConverter::toWString(static_cast<std::int32_t>(change.getClassId())));
      }
    } else if (event.isKindOf(classid::ArrayChange)) {
      const auto& change = static_cast<const ArrayChange&>(event);
      const SharedWStringList* path = change.getPath();
      if ((change.getKind() == ArrayChange::Link || change.getKind() == ArrayChange::Unlink) && path != nullptr &&
          path->size() == 2) {
        sendImmediate(change.getOriginator(), LinkChanged, path->item(1));
      }
    }
  }
  Customizable::onNotifyBack(event);
}

// --- Changing --------------------------------------------------------------------------------------------

void CollectionBase::correctNameIfNecessary(const Element& element, WString& name) {
  // A non-empty, unused name is kept. An empty or taken name is replaced by makeUniqueName. A
  // failure there is raised again with the requested name as context.
  if (!name.empty() && !containsName(name)) return;
  try {
    name = makeUniqueName(element, name);
  } catch (const Exception& failure) {
    raiseWithContext(failure, MSG_NameCanNotBeGenerated, FNC_correctNameIfNecessary, CLS_CollectionBase, kFile, 281,
                     makeArguments(untranslatedMark() + name));
  }
}

// A null index means append. The name is corrected before insertion, and notifyRenamed gets an
// empty old name. The position is read before the hooks run, and the final name after them.
// ElementAdded is sent before the hooks' queued events, such as DefaultSet.
std::uint32_t CollectionBase::addOrInsert(const std::uint32_t* index, const WString& name,
                                          const SmartPointer<Element>& element, const Iid& originator) {
  ChangeEventList events;
  std::uint32_t position = 0;
  WString finalName;
  {
    WriteLock lock(*this);
    WString corrected = name;
    correctNameIfNecessary(*element, corrected);
    const SmartPointer<Array> elements = getElementsArray();
    const SmartPointer<Array> value(element.getBody());
    if (index == nullptr) {
      elements->addArray(corrected, value, originator);
    } else {
      elements->insertArray(*index, corrected, value, originator);
    }
    element->notifyRenamed(WString(), originator);
    position = element->getOwnIndex();
    if (index == nullptr) {
      afterElementAdded(position, originator, events);
    } else {
      afterElementInserted(position, originator, events);
    }
    finalName = element->getName();
  }
  sendImmediate(originator, ElementAdded, finalName);
  sendEvents(events);
  return position;
}

std::uint32_t CollectionBase::add(const WString& name, const SmartPointer<Element>& element, const Iid& originator) {
  return addOrInsert(nullptr, name, element, originator);
}

void CollectionBase::insert(std::uint32_t index, const WString& name, const SmartPointer<Element>& element,
                            const Iid& originator) {
  addOrInsert(&index, name, element, originator);
}

void CollectionBase::releaseLinks(Element& element) {
  // All links to the element are removed first, then the links it holds itself.
  element.removeAllLinks(true);
  element.removeOwnLinks();
}

// The name is captured before removal, and ElementRemoved is queued before the hook runs, so a
// hook can replace it.
void CollectionBase::remove(std::uint32_t index, bool releaseLinksFirst, const Iid& originator) {
  ChangeEventList events;
  {
    WriteLock lock(*this);
    const SmartPointer<Element> element = getElement(index);
    const WString name = element->getName();
    if (releaseLinksFirst) releaseLinks(*element);
    getElementsArray()->remove(index, originator);
    queueEvent(events, originator, ElementRemoved, name);
    afterElementRemoved(element, name, originator, events);
  }
  sendEvents(events);
}

// Clears, then adds link-keeping clones under the source's ids. The after-hooks are not called and
// no ChangeEvent is queued, so the default is left to subclasses.
void CollectionBase::copyFrom(CollectionBase& other, const Iid& originator) {
  WriteLock lock(*this);
  const SmartPointer<Array> elements = getElementsArray();
  const SmartPointer<Array> source = other.getElementsArray();
  elements->clear(originator);
  for (std::uint32_t i = 0; i < source->size(); ++i) {
    SmartPointer<Array> copy;
    source->getArray(i)->cloneWithLinks(copy, true, false);
    elements->addArray(source->getId(i), copy, originator);
  }
}

// The count is fixed first and element 0 is moved each time. The removal from other releases links
// and carries undefinedIid. setOwner(nullptr) detaches the element before add, which may rename it
// on a clash.
void CollectionBase::takeOver(CollectionBase& other, bool clearFirst, const Iid& originator) {
  if (clearFirst) clear(originator);
  for (std::uint32_t count = other.getElementCount(); count > 0; --count) {
    const SmartPointer<Element> element = other.getElement(0);
    const WString name = element->getName();
    other.remove(0, true, undefinedIid);
    element->setOwner(nullptr);
    add(name, element, originator);
  }
}

void CollectionBase::clear(const Iid& originator) {
  // Removing from the end keeps the remaining indexes valid.
  for (std::uint32_t count = getElementCount(); count > 0; --count) remove(count - 1, true, originator);
}

// The name is trimmed and cleaned, and an empty result is rejected. The clash scan runs only when
// old and new names differ under compare(..., false). Names that compare equal but are not
// identical are renamed without the scan; identical strings return with no event.
void CollectionBase::renameElement(const WString& oldName, const WString& newName, bool trimBlanks,
                                   bool replaceControlCharacters, const Iid& originator) {
  WString name = newName;
  {
    WriteLock lock(*this);
    if (trimBlanks) name = StringConverter::trim(name, true, true, u' ');
    if (replaceControlCharacters) name = StringConverter::replaceControlCharacters(name, u'_');
    if (name.empty()) raise(MSG_EmptyNamesNotAllowed, FNC_renameElement, CLS_CollectionBase, kFile, 402);
    const SmartPointer<Array> elements = getElementsArray();
    if (StringConverter::compare(oldName, name, false) != 0) {
      for (std::uint32_t i = 0; i < elements->size(); ++i) {
        if (elements->hasId(i) && StringConverter::compare(elements->getId(i), name, false) == 0) {
          raise(MSG_CanNotRenameNameExists, FNC_renameElement, CLS_CollectionBase, kFile, 413,
                makeArguments(untranslatedMark() + oldName, untranslatedMark() + name));
        }
      }
    } else if (oldName == name) {
      return;
    }
    elements->setId(oldName, name, originator);
    asElement(elements->getArray(name))->notifyRenamed(oldName, originator);
  }
  sendImmediate(originator, ElementRenamed, oldName, name);
}

void CollectionBase::afterElementAdded(std::uint32_t, const Iid&, ChangeEventList&) {}

void CollectionBase::afterElementInserted(std::uint32_t, const Iid&, ChangeEventList&) {}

void CollectionBase::afterElementRemoved(const SmartPointer<Element>&, const WString&, const Iid&, ChangeEventList&) {}

void CollectionBase::dump(TextWriter& writer) const {
  Element::dump(writer);
  writer.write(u"*** CollectionBase elements (start) ***");
  writer.write(os::lineEnd);
  const SmartPointer<Array> elements = getElementsArray();
  for (std::uint32_t i = 0; i < elements->size(); ++i) {
    writer.write(u"[");
    writer.write(StringConverter::toWString(i));
    writer.write(u"] ");
    asElement(elements->getArray(i))->dump(writer);
    writer.write(os::lineEnd);
  }
  writer.write(u"*** CollectionBase elements (end) *** ");
  writer.write(os::lineEnd);
}

// --- State -----------------------------------------------------------------------------------------------

std::uint32_t CollectionBase::update(const Array& other, bool addMissing, bool removeExtra, bool ignoreMissing,
                                     const Iid& originator) {
  // The count comes from the nested update. sendChange runs after the lock scope whatever the
  // count.
  std::uint32_t changed = 0;
  {
    WriteLock lock(*this);
    changed = getElementsArray()->update(other, addMissing, removeExtra, ignoreMissing, originator);
  }
  sendChange(originator, 0);
  return changed;
}

// Adds a fresh "elements" array and calls Customizable::setModified directly, bypassing
// setModified overrides such as Collection's generator pickup.
void CollectionBase::setModifiedAsNew() {
  Array::addArray(elementsKey(), SmartPointer<Array>(new Array()), undefinedIid);
  Customizable::setModified();
}

// Owner and settings are changed together under the write lock.
void CollectionBase::configure(PathNode* backPointer, bool canBeEmpty, bool supportsDefault,
                               std::int32_t senderClassUid) {
  WriteLock lock(*this);
  setOwner(backPointer);
  setSettings(canBeEmpty, supportsDefault, senderClassUid);
}

bool CollectionBase::beginUpdate() {
  Customizable::beginUpdate();
  PathNode* owner = getOwner();
  // The owner is saved only once, only when it exists, and only when it is not an
  // ArrayElementNode; it stays cleared for the bracket.
  if (savedBackPointer_ == nullptr && owner != nullptr && !owner->isKindOf(classid::ArrayElementNode)) {
    savedBackPointer_ = owner;
    setOwner(nullptr);
  }
  return true;
}

void CollectionBase::endUpdate(const Iid& originator) {
  // Only the outermost endUpdate (write depth 1 with the lock held) restores the owner, before the
  // base endUpdate runs.
  if (holdsWriteLock() && getWriteDepth() == 1 && savedBackPointer_ != nullptr) {
    setOwner(savedBackPointer_);
    savedBackPointer_ = nullptr;
  }
  Customizable::endUpdate(originator);
}

}  // namespace zor::base
