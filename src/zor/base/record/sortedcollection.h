// A read-mostly view of a collection that presents its elements in the order of their captions.
#pragma once

#include <cstdint>

#include "zor/base/record/collectioninterface.h"
#include "zor/base/record/modifiable.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/record/proxyelement.h"
#include "zor/base/memory/smartweakbody.h"
#include "zor/base/memory/weakpointer.h"

namespace zor::base {

// The view holds one ProxyElement per accepted element of its source, stored under the element's name
// in caption order, and follows the source's events, re-announcing them in terms of its own list
// (sender undefinedIid, the source event's originator). Its read-write lock guards the list.
//
// Caption order: captions compare without regard to case (simple case mapping, then code units);
// captions that differ only in case compare by their code units, so the order is total and the same
// on every platform and in every locale. A new proxy goes before existing proxies with an equal caption.
//
// The view keeps only a weak link to its source: once the source is gone, reads answer as for an empty
// source (no elements, empty texts, no default) and changes do nothing. A view lives in a smart
// pointer; one that a listener lets go of while the view announces a change stays alive until the
// announcement is complete.
class SortedCollection : public SmartWeakBodyTmpl<Mutex>, public CollectionInterface, public Modifiable {
  ZOR_IDENTITY(classid::SortedCollection, u"SortedCollection", CollectionInterface)
 public:
  // No source, no list.
  SortedCollection();
  SortedCollection(const SortedCollection&) = delete;
  SortedCollection& operator=(const SortedCollection&) = delete;
  // Stops listening to the source when it still exists.
  ~SortedCollection() override;

  using SmartWeakBodyTmpl<Mutex>::getLink;

  // Listens to the source's events and builds the list from the source's elements. The source must
  // live in a weak-capable body (a collection, a facade, another view).
  void setSource(CollectionInterface& source);
  // The listener. Events that arrive on the thread that holds the view's write lock (from inside the
  // view's own operations) are ignored; on other threads the changes of the list wait for the lock, so
  // that the view does not drift from its source. Failures of a step are dropped, and the events queued
  // so far are still sent.
  virtual bool onSourceChange(ChangeEvent& event);
  // Whether the view shows the element; true here.
  virtual bool accepts(CollectionInterface& source, Element& element);

  // Three-way comparison of captions in caption order.
  static int compareCaptions(const WString& a, const WString& b);
  // The caption a proxy of the element gets.
  static WString makeCaption(Element& element);

  // --- CollectionInterface: reads of the list, under the read lock --------------------------------------
  std::uint32_t getElementCount() const override;
  bool containsName(const WString& name) const override;
  std::uint32_t indexOf(const WString& name) const override;
  SmartPointer<Element> getElement(std::uint32_t index) override;
  SmartPointer<Element> getConstElement(std::uint32_t index) const override;
  // The proxy of the source's answer.
  SmartPointer<Element> getCurrentElement(Array& array) override;
  using CollectionInterface::getCurrentElement;
  // The source's answers.
  WString getText() const override;
  WString getName() const override;
  std::int32_t getSenderClassUid() const override;
  // The proxy of the source's default; null when the source has none.
  SmartPointer<Element> getDefault() override;
  SmartPointer<Element> getConstDefault() const override;
  // Makes the target of the proxy at index the source's default.
  void setDefault(std::uint32_t index, const Iid& originator) override;
  void addCopyOfDefault(const Iid& originator) override;
  // Nothing.
  void removeAndReplaceDefault(std::uint32_t index, bool releaseLinks, const WString& newDefaultName,
                               const Iid& originator) override;

 private:
  // The source while it lives, with a count of its body held meanwhile; null otherwise.
  class SourceLock {
   public:
    explicit SourceLock(const SortedCollection& view);
    CollectionInterface* get() const { return source_; }

   private:
    SmartPointer<SmartWeakBodyTmpl<Mutex>> body_;
    CollectionInterface* source_ = nullptr;
  };

  // Under the write lock: the list made anew from the source.
  void rebuild(CollectionInterface& source);
  void insertSorted(const SmartPointer<ProxyElement>& proxy);
  SmartPointer<Element> proxyAt(std::uint32_t index) const;
  // The proxy of the element named like `element`, or null.
  SmartPointer<Element> proxyOf(const SmartPointer<Element>& element) const;
  SmartPointer<Element> findDefault() const;
  void queueEvent(ChangeEventList& events, const Iid& originator, std::int32_t kind, const WString& text1,
                  const WString& text2 = WString(), void* data = reinterpret_cast<void*>(dataTag)) const;

  CollectionInterface* source_ = nullptr;
  WeakPointer<SmartWeakBodyTmpl<Mutex>> sourceLink_;
  SmartPointer<Array> sorted_;
};

}  // namespace zor::base
