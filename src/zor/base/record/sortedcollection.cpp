/*
 * Keeps a caption-ordered list of ProxyElements mirroring a source collection and rewrites the
 * source's change events into events about that list. setSource registers onSourceChange and fills
 * the list through rebuild and insertSorted. Afterwards onSourceChange keeps the list in step,
 * changing it under the view's write lock and sending the collected events after that lock is
 * released. Reads of the list use the read lock. Texts, names and default handling go to the
 * source through a SourceLock, which yields null once the source's body is gone.
 */
#include "zor/base/record/sortedcollection.h"

#include "zor/base/array/array.h"
#include "zor/exception.h"
#include "zor/stringconverter.h"
#include "zor/translate.h"

namespace zor::base {

// The raw source_ pointer is handed out only when locking the weak link succeeded, and body_ keeps
// the source's body alive for as long as the SourceLock exists.
SortedCollection::SourceLock::SourceLock(const SortedCollection& view) : body_(view.sourceLink_.lock()) {
  if (body_.isValid()) source_ = view.source_;
}

SortedCollection::SortedCollection() : CollectionInterface(true, true, 0) {}

SortedCollection::~SortedCollection() {
  // A null source_ means setSource never ran, so there is no listener to remove.
  if (source_ == nullptr) return;
  const SourceLock source(*this);
  if (source.get() != nullptr)
    source.get()->getChangeEventSender().removeListener(this, &SortedCollection::onSourceChange);
}

void SortedCollection::setSource(CollectionInterface& source) {
  source_ = &source;
  sourceLink_ = downcast<SmartWeakBodyTmpl<Mutex>>(&source);
  // The listener is registered before the build. A change made on another thread meanwhile waits
  // for the write lock and is then applied to the finished list.
  source.getChangeEventSender().addListener(this, &SortedCollection::onSourceChange);
  sorted_ = SmartPointer<Array>(new Array());
  WriteLock lock(*this);
  rebuild(source);
}

bool SortedCollection::accepts(CollectionInterface&, Element&) { return true; }

int SortedCollection::compareCaptions(const WString& a, const WString& b) {
  // "apple" and "Apple" fold to equal, so the case-sensitive comparison breaks the tie. "apple"
  // and "Banana" are ordered by the folded comparison alone.
  const int folded = StringConverter::compare(a, b, false);
  return folded != 0 ? folded : StringConverter::compare(a, b, true);
}

WString SortedCollection::makeCaption(Element& element) {
  return translate(DisplayNameFormat::prefixedIndexedNameFormat.format(element.getDisplayName()));
}

// --- The list --------------------------------------------------------------------------------------------

void SortedCollection::rebuild(CollectionInterface& source) {
  // Elements are taken in source order, and insertSorted places each one with a linear search.
  const std::uint32_t count = source.getElementCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    const SmartPointer<Element> element = source.getElement(i);
    if (accepts(source, *element)) insertSorted(SmartPointer<ProxyElement>(new ProxyElement(element)));
  }
}

void SortedCollection::insertSorted(const SmartPointer<ProxyElement>& proxy) {
  const WString name = proxy->getTarget()->getName();
  const SmartPointer<Array> value(proxy.getBody());
  for (std::uint32_t i = 0; i < sorted_->size(); ++i) {
    const SmartPointer<ProxyElement> other = downcastPointer<ProxyElement>(sorted_->getArray(i));
    // The new proxy goes in front of the first one whose caption is not smaller. With captions A,
    // B, B, C, a new B lands at index 1.
    if (compareCaptions(other->getCaption(), proxy->getCaption()) >= 0) {
      // Proxies are keyed by the target's name, which is what proxyOf and the event handling look
      // up.
      sorted_->insertArray(i, name, value, noNotification);
      return;
    }
  }
  sorted_->addArray(name, value, noNotification);
}

SmartPointer<Element> SortedCollection::proxyAt(std::uint32_t index) const {
  return downcastPointer<ProxyElement>(sorted_->getArray(index));
}

SmartPointer<Element> SortedCollection::proxyOf(const SmartPointer<Element>& element) const {
  if (!element.isValid() || !sorted_.isValid()) return SmartPointer<Element>();
  const WString name = element->getName();
  if (!sorted_->contains(name)) return SmartPointer<Element>();
  return downcastPointer<ProxyElement>(sorted_->getArray(name));
}

// --- Following the source --------------------------------------------------------------------------------

void SortedCollection::queueEvent(ChangeEventList& events, const Iid& originator, std::int32_t kind,
                                  const WString& text1, const WString& text2, void* data) const {
  // Changes the source made with noNotification stay unannounced here too.
  if (originator == noNotification) return;
  events.emplace_back(new ChangeEvent(undefinedIid, getEventSenderClassUid(), originator, kind, data, text1, text2,
                                      WString(), WString(), WString()));
}

bool SortedCollection::onSourceChange(ChangeEvent& event) {
  // A listener of the view may let the view go while it hears of this change.
  SmartPointer<SortedCollection> self;
  // A reference count of zero means no smart pointer holds the view, so nothing needs keeping
  // alive. A failed lock means the view is already being released, and the event is dropped.
  if (getReferenceCount() > 0) {
    self = WeakPointer<SortedCollection>(this).lock();
    if (!self.isValid()) return false;
  }
  // Handling the event would need the write lock that this thread already holds.
  if (holdsWriteLock()) return false;
  const SourceLock locked(*this);
  CollectionInterface* source = locked.get();
  if (source == nullptr) return false;

  const Iid& originator = event.getOriginator();
  const WString& text1 = event.getText(0);
  const WString& text2 = event.getText(1);
  ChangeEventList events;
  try {
    switch (event.getKind()) {
      // The list does not change, so no write lock is taken. The event goes out at once, carrying
      // the caption of the source element named text1.
      case LinkChanged: {
        const SmartPointer<Element> element = source->getElement(source->indexOf(text1));
        ChangeEventList now;
        queueEvent(now, originator, LinkChanged, makeCaption(*element));
        sendEvents(now);
        break;
      }
      case ElementAdded: {
        WriteLock lock(*this);
        const SmartPointer<Element> element = source->getElement(source->indexOf(text1));
        if (accepts(*source, *element)) {
          const SmartPointer<ProxyElement> proxy(new ProxyElement(element));
          insertSorted(proxy);
          queueEvent(events, originator, ElementAdded, proxy->getName());
        }
        break;
      }
      case ElementRemoved: {
        WriteLock lock(*this);
        const std::uint32_t index = sorted_->getIndex(text1);
        // The identifier is read before removal, while index still addresses the proxy.
        queueEvent(events, originator, ElementRemoved, sorted_->getId(index));
        sorted_->remove(index, noNotification);
        break;
      }
      case ElementRenamed: {
        WriteLock lock(*this);
        // text1 is the old name and text2 the new one. The proxy is made anew because both its key
        // and its caption may have changed.
        const SmartPointer<Element> element = source->getElement(source->indexOf(text2));
        sorted_->remove(sorted_->getIndex(text1), noNotification);
        insertSorted(SmartPointer<ProxyElement>(new ProxyElement(element)));
        queueEvent(events, originator, ElementRenamed, text1, text2);
        break;
      }
      // The default lives in the source, so the list stays as it is.
      case DefaultSet:
        queueEvent(events, originator, DefaultSet, text1);
        break;
      case DefaultReplaced:
      case DefaultRemoved: {
        WriteLock lock(*this);
        const std::uint32_t index = sorted_->getIndex(text1);
        queueEvent(events, originator, event.getKind(), text1, text2);
        sorted_->remove(index, noNotification);
        break;
      }
      // These kinds are neither mirrored nor re-announced.
      case MemberChanged:
      case ElementReplaced:
      case 7:
      case 8:
      case 12:
      case 13:
      case ContentsChanged:
        break;
      default:
        // Other kinds are passed on with the source's data and without texts.
        queueEvent(events, originator, event.getKind(), WString(), WString(), event.getData());
        break;
    }
  } catch (const Exception&) {
    // The view goes on with the events queued so far.
  }
  // Each WriteLock above ended with its case block, so listeners receive the events while the view
  // is unlocked and may read it.
  sendEvents(events);
  return true;
}

// --- Reads -----------------------------------------------------------------------------------------------

std::uint32_t SortedCollection::getElementCount() const {
  ReadLock lock(*this);
  return sorted_.isValid() ? sorted_->size() : 0;
}

bool SortedCollection::containsName(const WString& name) const {
  ReadLock lock(*this);
  if (!sorted_.isValid()) return false;
  for (std::uint32_t i = 0; i < sorted_->size(); ++i) {
    // Case-insensitive, unlike indexOf, which relies on the list's own lookup.
    if (StringConverter::compare(sorted_->getId(i), name, false) == 0) return true;
  }
  return false;
}

std::uint32_t SortedCollection::indexOf(const WString& name) const {
  ReadLock lock(*this);
  return sorted_.getValidBody()->getIndex(name);
}

SmartPointer<Element> SortedCollection::getElement(std::uint32_t index) {
  ReadLock lock(*this);
  // Called only for its check that the list exists; the result is unused.
  sorted_.getValidBody();
  return proxyAt(index);
}

SmartPointer<Element> SortedCollection::getConstElement(std::uint32_t index) const {
  ReadLock lock(*this);
  sorted_.getValidBody();
  return proxyAt(index);
}

SmartPointer<Element> SortedCollection::getCurrentElement(Array& array) {
  const SourceLock source(*this);
  if (source.get() == nullptr) return SmartPointer<Element>();
  // The source is asked before the view's read lock is taken; only the mapping to a proxy runs
  // under that lock.
  const SmartPointer<Element> element = source.get()->getCurrentElement(array);
  ReadLock lock(*this);
  return proxyOf(element);
}

WString SortedCollection::getText() const {
  ReadLock lock(*this);
  const SourceLock source(*this);
  return source.get() != nullptr ? source.get()->getText() : WString();
}

WString SortedCollection::getName() const {
  ReadLock lock(*this);
  const SourceLock source(*this);
  return source.get() != nullptr ? source.get()->getName() : WString();
}

std::int32_t SortedCollection::getSenderClassUid() const {
  const SourceLock source(*this);
  return source.get() != nullptr ? source.get()->getSenderClassUid() : 0;
}

SmartPointer<Element> SortedCollection::findDefault() const {
  const SourceLock source(*this);
  if (source.get() == nullptr) return SmartPointer<Element>();
  return proxyOf(source.get()->getConstDefault());
}

SmartPointer<Element> SortedCollection::getDefault() {
  ReadLock lock(*this);
  return findDefault();
}

SmartPointer<Element> SortedCollection::getConstDefault() const {
  ReadLock lock(*this);
  return findDefault();
}

void SortedCollection::setDefault(std::uint32_t index, const Iid& originator) {
  const SourceLock source(*this);
  if (source.get() == nullptr) return;
  std::uint32_t sourceIndex = 0;
  {
    // The proxy's target name is turned into a source index under the write lock, which is
    // released before the source is told. If the lock were still held, onSourceChange would ignore
    // the resulting DefaultSet event.
    WriteLock lock(*this);
    const SmartPointer<ProxyElement> proxy = downcastPointer<ProxyElement>(sorted_.getValidBody()->getArray(index));
    sourceIndex = source.get()->indexOf(proxy->getTarget()->getName());
  }
  source.get()->setDefault(sourceIndex, originator);
}

void SortedCollection::addCopyOfDefault(const Iid& originator) {
  const SourceLock source(*this);
  if (source.get() != nullptr) source.get()->addCopyOfDefault(originator);
}

void SortedCollection::removeAndReplaceDefault(std::uint32_t, bool, const WString&, const Iid&) {}

}  // namespace zor::base
