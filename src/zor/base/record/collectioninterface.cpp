/*
 * Implements the behaviour shared by every collection. The base forms of add, remove and the
 * default operations only call error(), which raises one of two messages depending on the
 * supportsDefault setting. Member tests, copying the default and the sorted view are built from
 * the virtual operations a derived collection supplies. Events are made by makeEvent, queued in a
 * ChangeEventList and sent through the collection's own sender by sendEvents.
 */
#include "zor/base/record/collectioninterface.h"

#include "zor/base/array/array.h"
#include "zor/base/record/element.h"
#include "zor/base/records.h"
#include "zor/base/record/sortedcollection.h"
#include "zor/cloneable.h"
#include "zor/exception.h"

namespace zor::base {

SimpleCollectionInterface::~SimpleCollectionInterface() = default;

CollectionInterface::CollectionInterface(bool canBeEmpty, bool supportsDefault, std::int32_t senderClassUid)
    : canBeEmpty_(canBeEmpty), supportsDefault_(supportsDefault), senderClassUid_(senderClassUid) {}

CollectionInterface::CollectionInterface(const CollectionInterface& other)
    : SimpleCollectionInterface(other),
      canBeEmpty_(other.canBeEmpty_),
      supportsDefault_(other.supportsDefault_),
      senderClassUid_(other.senderClassUid_) {}

CollectionInterface::~CollectionInterface() = default;

void CollectionInterface::error() const {
  // With supportsDefault set, the message says a derived class must implement the operation;
  // otherwise it says default operations are unsupported. raise never returns here, and the
  // non-void stubs below rely on that.
  if (supportsDefault_)
    raise(MSG_MustBeImplementedInDerivedClass, FNC_error, CLS_CollectionInterface, "base/collectioninterface", 61);
  raise(MSG_DoesNotSupportDefaultPerformance, FNC_error, CLS_CollectionInterface, "base/collectioninterface", 63);
}

SmartPointer<Element> CollectionInterface::getCurrentElement(Array& array) {
  return downcastPointer<Element>(array.getArray(array.getCurrentIndex()));
}

SmartPointer<Element> CollectionInterface::getCurrentElement(const Array& array) const {
  return const_cast<CollectionInterface*>(this)->getCurrentElement(const_cast<Array&>(array));
}

bool CollectionInterface::isMember(const Array& array) {
  if (!array.hasElementOwner()) return false;
  const std::uint32_t index = array.getOwnIndex();
  // The own index is tested against getElementCount before getElement is called, so an index past
  // the end answers false without reaching getElement. The last test compares addresses, so an
  // equal array at that position does not count.
  return index < getElementCount() && static_cast<const Array*>(getElement(index).getBody()) == &array;
}

std::uint32_t CollectionInterface::add(const WString&, const SmartPointer<Element>&, const Iid&) { error(); }

void CollectionInterface::remove(std::uint32_t, bool, const Iid&) { error(); }

SmartPointer<Element> CollectionInterface::getDefault() { error(); }

SmartPointer<Element> CollectionInterface::getConstDefault() const { error(); }

void CollectionInterface::setDefault(std::uint32_t, const Iid&) { error(); }

void CollectionInterface::removeAndReplaceDefault(std::uint32_t, bool, const WString&, const Iid&) { error(); }

void CollectionInterface::addCopyOfDefault(const Iid& originator) {
  SmartPointer<Array> copy;
  // With the base getDefault this raises before any element is added, so the collection is left
  // unchanged.
  getDefault()->cloneWithLinks(copy, true, false);
  // add runs first and its answered position becomes the new default, so the copy becomes the
  // default only once it is in the collection.
  setDefault(add(WString(), downcastPointer<Element>(copy), originator), originator);
}

SmartPointer<SortedCollection> CollectionInterface::getSortedView() {
  // The view's own count keeps it alive while it is handed out.
  const SmartPointer<SmartWeakBodyTmpl<Mutex>> alive = sortedViewLink_.lock();
  // The raw sortedView_ is used only after lock succeeded, which shows the view's body is still
  // alive; otherwise a new view replaces both the pointer and the link.
  if (alive.isValid()) return SmartPointer<SortedCollection>(sortedView_);
  SmartPointer<SortedCollection> view(new SortedCollection());
  view->setSource(*this);
  sortedView_ = view.getBody();
  sortedViewLink_ = view.getBody();
  return view;
}

void CollectionInterface::sendEvents(ChangeEventList& events) {
  for (const SmartPointer<ChangeEvent>& event : events) changeSender_.send(*event);
  // Emptying the list after sending lets a caller reuse it without sending the same events twice.
  events.clear();
}

SmartPointer<ChangeEvent> CollectionInterface::makeEvent(const Iid& sender, const Iid& originator, std::int32_t kind,
                                                         const WString& text1, const WString& text2) const {
  if (originator == noNotification) return SmartPointer<ChangeEvent>();
  return SmartPointer<ChangeEvent>(new ChangeEvent(sender, getEventSenderClassUid(), originator, kind,
                                                   reinterpret_cast<void*>(dataTag), text1, text2, WString(), WString(),
                                                   WString()));
}

std::int32_t CollectionInterface::getEventSenderClassUid() const {
  // For example, a collection built with senderClassUid 0 puts getClassId() into its events, while
  // one built with 7 puts 7.
  return senderClassUid_ != 0 ? senderClassUid_ : static_cast<std::int32_t>(getClassId());
}

void CollectionInterface::setSettings(bool canBeEmpty, bool supportsDefault, std::int32_t senderClassUid) {
  canBeEmpty_ = canBeEmpty;
  supportsDefault_ = supportsDefault;
  senderClassUid_ = senderClassUid;
}

}  // namespace zor::base
