/*
 * Forwards a facade's collection operations to the collection it owns and turns the collection's
 * changes into facade events. A facade gets its collection from initialize, read or the copy
 * constructor, and each of them goes through attach, which makes the facade the collection's owner
 * and gives it the facade's settings. copyFrom, takeOver, clear and replaceElement run under the
 * facade's write lock and send one facade event after releasing it. Meanwhile onNotifyBack drops
 * what reaches it, so listeners see each of these operations as that single event. write and read
 * keep the collection under the key "collection".
 */
#include "zor/base/record/collectionfacade.h"

#include "zor/base/array/array.h"
#include "zor/base/records.h"
#include "zor/base/record/sortedcollection.h"
#include "zor/base/codec/textwriter.h"
#include "zor/exception.h"
#include "zor/os/windowspath.h"

namespace zor::base {

namespace {

// A function-local static, so the key is built once on first use and does not depend on the order
// in which globals are initialized.
const WString& collectionKey() {
  static const WString key(u"collection");
  return key;
}

}  // namespace

CollectionFacade::CollectionFacade(bool canBeEmpty, bool supportsDefault)
    : CollectionInterface(canBeEmpty, supportsDefault, 0) {}

CollectionFacade::CollectionFacade(const CollectionFacade& other)
    : Storable(other), PathNode(other), CollectionInterface(other), Modifiable(other) {
  // A source without a collection gives a copy without one, which needs initialize or read before
  // collection() is used.
  if (!other.collection_.isValid()) return;
  SmartPointer<Array> copy;
  {
    // The source is read-locked only while cloning, so attach runs without holding the other
    // facade's lock.
    ReadLock lock(other);
    other.collection_->cloneWithLinks(copy, true, false);
  }
  // The clone comes back as an array, so it is downcast before it becomes this facade's
  // collection.
  attach(downcastPointer<Collection>(copy));
}

CollectionFacade::~CollectionFacade() {
  // The collection may outlive the facade: it must not point back at it.
  if (collection_.isValid() && collection_->getOwner() == static_cast<PathNode*>(this)) collection_->setOwner(nullptr);
}

void CollectionFacade::attach(const SmartPointer<Collection>& collection) {
  collection_ = collection;
  collection_->configure(this, canBeEmpty(), supportsDefault(), getEventSenderClassUid());
}

void CollectionFacade::sendFacadeEvent(const Iid& originator, std::int32_t kind, const WString& text1) {
  // A null event from makeEvent sends nothing; iid_ marks the facade as the event's sender.
  const SmartPointer<ChangeEvent> event = makeEvent(iid_, originator, kind, text1, WString());
  if (event.isValid()) getChangeEventSender().send(*event);
}

// --- Operations of the facade ----------------------------------------------------------------------------

void CollectionFacade::initialize(const WString& baseText) {
  SmartPointer<Collection> collection(new Collection(canBeEmpty(), supportsDefault(), getEventSenderClassUid()));
  collection->initialize(baseText);
  attach(collection);
  // The facade is marked modified before any first element is added.
  Modifiable::setModified();
  // For example, with canBeEmpty false and supportsDefault true, a new empty collection gets one
  // element under a generated name, made the default; noNotification keeps it silent.
  if (supportsDefault() && !canBeEmpty() && collection_->getElementCount() == 0) addNewElement(noNotification);
}

void CollectionFacade::copyFrom(CollectionFacade& other, const Iid& originator) {
  {
    WriteLock lock(*this);
    // While this lock is held, onNotifyBack returns at once, so the collection's own events do not
    // reach the facade's listeners; only the ContentsChanged below does.
    collection().copyFrom(other.collection(), originator);
  }
  sendFacadeEvent(originator, ContentsChanged, WString());
}

void CollectionFacade::takeOver(CollectionFacade& other, bool clearFirst, const Iid& originator) {
  {
    WriteLock lock(*this);
    collection().takeOver(other.collection(), clearFirst, originator);
  }
  sendFacadeEvent(originator, ContentsChanged, WString());
}

void CollectionFacade::clear(const Iid& originator) {
  {
    WriteLock lock(*this);
    collection().clear(originator);
  }
  sendFacadeEvent(originator, ContentsChanged, WString());
}

void CollectionFacade::replaceElement(std::uint32_t index, bool releaseLinks, const SmartPointer<Element>& newElement,
                                      const Iid& originator) {
  WString name;
  {
    WriteLock lock(*this);
    Collection& elements = collection();
    // The name is read before removal, so the new element can take it; once the old one is gone
    // the name is free and add or insert keeps it.
    name = elements.getElement(index)->getName();
    elements.remove(index, releaseLinks, originator);
    // Removal lowered the count by one, so an index equal to it means the last element was
    // removed. For example, with 3 elements and index 2, the count becomes 2 and add appends; with
    // index 0, insert puts the new element back in front.
    if (index == elements.getElementCount()) {
      elements.add(name, newElement, originator);
    } else {
      elements.insert(index, name, newElement, originator);
    }
  }
  // Sent after the lock is released, carrying the name the replaced element had.
  sendFacadeEvent(originator, ElementReplaced, name);
}

void CollectionFacade::addNewElement(const Iid& originator) {
  Collection& elements = collection();
  // The empty name makes the collection generate one, and the index that add returns becomes the
  // default.
  elements.setDefault(elements.add(WString(), createElement(), originator), originator);
}

SmartPointer<Element> CollectionFacade::getDefaultOrFirst() {
  ReadLock lock(*this);
  return collection().getDefaultOrFirst();
}

void CollectionFacade::dump(TextWriter& writer) const {
  writer.write(u"CollectionFacade");
  writer.write(iid_.toString());
  writer.write(os::lineEnd);
  writer.write(u"  Contents:");
  writer.write(os::lineEnd);
  // A facade without a collection dumps only its header and its flags.
  if (collection_.isValid()) collection_->dump(writer);
  writer.write(u"  Can be empty: ");
  writer.writeBool(canBeEmpty());
  writer.write(os::lineEnd);
  writer.write(u"  Supports default: ");
  writer.writeBool(supportsDefault());
  writer.write(os::lineEnd);
}

// --- CollectionInterface ---------------------------------------------------------------------------------

std::uint32_t CollectionFacade::getElementCount() const { return collection().getElementCount(); }

// Each of these forwarders goes through collection(), so it needs an attached collection.
bool CollectionFacade::containsName(const WString& name) const { return collection().containsName(name); }

std::uint32_t CollectionFacade::indexOf(const WString& name) const { return collection().indexOf(name); }

SmartPointer<Element> CollectionFacade::getElement(std::uint32_t index) { return collection().getElement(index); }

SmartPointer<Element> CollectionFacade::getConstElement(std::uint32_t index) const {
  return collection().getConstElement(index);
}

SmartPointer<Element> CollectionFacade::getCurrentElement(Array& array) {
  return collection().getCurrentElement(array);
}

SmartPointer<Element> CollectionFacade::getCurrentElement(const Array& array) const {
  // The cast selects the collection's const overload.
  return static_cast<const Collection&>(collection()).getCurrentElement(array);
}

bool CollectionFacade::isMember(const Array& array) { return collection().isMember(array); }

std::uint32_t CollectionFacade::add(const WString& name, const SmartPointer<Element>& element, const Iid& originator) {
  return collection().add(name, element, originator);
}

void CollectionFacade::remove(std::uint32_t index, bool releaseLinks, const Iid& originator) {
  collection().remove(index, releaseLinks, originator);
}

SmartPointer<Element> CollectionFacade::getDefault() { return collection().getDefault(); }

SmartPointer<Element> CollectionFacade::getConstDefault() const { return collection().getConstDefault(); }

void CollectionFacade::setDefault(std::uint32_t index, const Iid& originator) {
  collection().setDefault(index, originator);
}

void CollectionFacade::addCopyOfDefault(const Iid& originator) { collection().addCopyOfDefault(originator); }

void CollectionFacade::removeAndReplaceDefault(std::uint32_t index, bool releaseLinks, const WString& newDefaultName,
                                               const Iid& originator) {
  collection().removeAndReplaceDefault(index, releaseLinks, newDefaultName, originator);
}

SmartPointer<SortedCollection> CollectionFacade::getSortedView() { return collection().getSortedView(); }

void CollectionFacade::sendEvents(ChangeEventList& events) { collection().sendEvents(events); }

// --- Path node -------------------------------------------------------------------------------------------

PathNode* CollectionFacade::resolvePathFrom(const SharedWStringList& path, std::uint32_t index) {
  // Without a collection, no path resolves.
  return collection_.isValid() ? collection_->resolvePathFrom(path, index) : nullptr;
}

PathNode* CollectionFacade::determineInternalPath(SharedWStringList&, PathNode* base) {
  // A null base or the facade itself is accepted; the facade is the root, so the path gains
  // nothing here.
  if (base != nullptr && base != static_cast<PathNode*>(this)) {
    raise(MSG_SpecifiedBaseNotFound, FNC_determineInternalPath, CLS_CollectionFacade, "base/collectionbase", 1012);
  }
  return this;
}

PathNode* CollectionFacade::determineDisplayPath(DisplayPath&, PathNode* base) {
  if (base != nullptr && base != static_cast<PathNode*>(this)) {
    raise(MSG_SpecifiedBaseNotFound, FNC_determineDisplayPath, CLS_CollectionFacade, "base/collectionbase", 1024);
  }
  return this;
}

void CollectionFacade::onNotifyBack(Notification& event) {
  // Under the facade's write lock nothing is passed on, so bulk operations report only their own
  // event.
  if (isWriteLocked()) return;
  if (event.isKindOf(classid::ChangeEvent)) {
    getChangeEventSender().send(static_cast<ChangeEvent&>(event));
  } else if (event.isKindOf(classid::CustomizableChange) && event.getFlags() == 0) {
    sendFacadeEvent(static_cast<Notification&>(event).getOriginator(), ContentsChanged, WString());
  }
}

// --- Storage ---------------------------------------------------------------------------------------------

void CollectionFacade::write(Array& array) {
  // The collection itself goes under the key, with undefinedIid as the originator.
  array.addArray(collectionKey(), SmartPointer<Array>(collection_.getBody()), undefinedIid);
}

void CollectionFacade::read(Array& array, bool) {
  // A stored facade comes from a file: anything but a collection under the key is refused.
  const SmartPointer<Array> stored = array.getArray(collectionKey());
  // A missing entry and an array of another class both give null here.
  auto* collection = dynamic_cast<Collection*>(stored.getBody());
  if (collection == nullptr) raise(MSG_IncompatibleTypes, FNC_read, CLS_CollectionFacade, "base/collectionbase", 1101);
  // The stored array itself becomes the facade's collection.
  attach(SmartPointer<Collection>(collection));
  Modifiable::setModified();
}

}  // namespace zor::base
