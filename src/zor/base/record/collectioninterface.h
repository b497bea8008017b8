// The operations of a collection of named elements, shared by collections, their storable facades
// and their sorted views.
#pragma once

#include <cstdint>
#include <vector>

#include "zor/base/event/event.h"
#include "zor/base/event/eventsender.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/memory/smartweakbody.h"
#include "zor/base/memory/weakpointer.h"
#include "zor/identifiable.h"
#include "zor/iid.h"

namespace zor::base {

class Array;
class Element;
class SortedCollection;

class SimpleCollectionInterface : public Identifiable {
  ZOR_IDENTITY_ONLY(classid::SimpleCollectionInterface, u"SimpleCollectionInterface")
 public:
  SimpleCollectionInterface() = default;
  SimpleCollectionInterface(const SimpleCollectionInterface&) = default;
  ~SimpleCollectionInterface() override;
};

// The events an operation queues; they are sent once the operation has released its lock.
using ChangeEventList = std::vector<SmartPointer<ChangeEvent>>;

// Collection events are ChangeEvents whose data is the value of dataTag; their kinds are the
// constants below. Operations that are not implemented raise "Must be implemented in derived class."
// when the collection supports a default and "Does not support default performance." otherwise.
//
// Names are unique without regard to case: containsName answers without regard to case, while
// indexOf finds the exact name.
class CollectionInterface : public SimpleCollectionInterface {
  ZOR_IDENTITY(classid::CollectionInterface, u"CollectionInterface", SimpleCollectionInterface)
 public:
  // The kinds of collection events: text1 and text2 as given.
  static constexpr std::int32_t LinkChanged = 1;       // element name
  static constexpr std::int32_t ElementAdded = 2;      // element name
  static constexpr std::int32_t MemberChanged = 3;     // element name, decimal class id of the change
  static constexpr std::int32_t ElementRemoved = 4;    // element name
  static constexpr std::int32_t ElementRenamed = 5;    // old name, new name
  static constexpr std::int32_t ElementReplaced = 6;   // element name
  static constexpr std::int32_t DefaultSet = 9;        // new default's name
  static constexpr std::int32_t DefaultReplaced = 10;  // removed name, new default's name
  static constexpr std::int32_t DefaultRemoved = 11;   // removed name
  static constexpr std::int32_t ContentsChanged = 14;  // (facade)
  // The data of every collection event.
  static constexpr std::uintptr_t dataTag = classid::CollectionInterface;

  // senderClassUid 0: the class id of the collection goes into its events.
  CollectionInterface(bool canBeEmpty, bool supportsDefault, std::int32_t senderClassUid);
  // The settings; no listeners and no sorted view.
  CollectionInterface(const CollectionInterface& other);
  CollectionInterface& operator=(const CollectionInterface&) = delete;
  ~CollectionInterface() override;

  // The listeners of the collection's events.
  PublicChangeEventSender& getChangeEventSender() { return changeSender_; }
  bool canBeEmpty() const { return canBeEmpty_; }
  bool supportsDefault() const { return supportsDefault_; }

  virtual std::uint32_t getElementCount() const = 0;
  virtual bool containsName(const WString& name) const = 0;
  // The position of the element with exactly this name; the array's error when there is none.
  virtual std::uint32_t indexOf(const WString& name) const = 0;
  virtual SmartPointer<Element> getElement(std::uint32_t index) = 0;
  virtual SmartPointer<Element> getConstElement(std::uint32_t index) const = 0;
  // The element held at the current position of `array` ("Current element not available." without
  // one); the read form calls the change form.
  virtual SmartPointer<Element> getCurrentElement(Array& array);
  virtual SmartPointer<Element> getCurrentElement(const Array& array) const;
  // Whether `array` is held by an array element at a position below getElementCount and is the
  // element there.
  virtual bool isMember(const Array& array);
  // Answers the element's position.
  virtual std::uint32_t add(const WString& name, const SmartPointer<Element>& element, const Iid& originator);
  virtual void remove(std::uint32_t index, bool releaseLinks, const Iid& originator);
  virtual WString getText() const = 0;
  virtual WString getName() const = 0;
  virtual std::int32_t getSenderClassUid() const = 0;
  virtual SmartPointer<Element> getDefault();
  virtual SmartPointer<Element> getConstDefault() const;
  virtual void setDefault(std::uint32_t index, const Iid& originator);
  // Adds a copy of the default (with its links re-targeted) under a generated name and makes it the
  // default.
  virtual void addCopyOfDefault(const Iid& originator);
  virtual void removeAndReplaceDefault(std::uint32_t index, bool releaseLinks, const WString& newDefaultName,
                                       const Iid& originator);
  // The view while someone holds it; otherwise a new one over this collection. The collection keeps
  // only a weak link to it.
  virtual SmartPointer<SortedCollection> getSortedView();
  // Sends the events in order, then empties the list.
  virtual void sendEvents(ChangeEventList& events);

 protected:
  // The failure of an operation that is not implemented.
  [[noreturn]] void error() const;
  // A collection event, or null for noNotification.
  SmartPointer<ChangeEvent> makeEvent(const Iid& sender, const Iid& originator, std::int32_t kind, const WString& text1,
                                      const WString& text2) const;
  // The configured sender class uid, or the class id when it is 0.
  std::int32_t getEventSenderClassUid() const;
  std::int32_t getConfiguredSenderClassUid() const { return senderClassUid_; }
  void setSettings(bool canBeEmpty, bool supportsDefault, std::int32_t senderClassUid);

 private:
  PublicChangeEventSender changeSender_;
  bool canBeEmpty_;
  bool supportsDefault_;
  std::int32_t senderClassUid_;
  // The view and a weak link to its body.
  SortedCollection* sortedView_ = nullptr;
  WeakPointer<SmartWeakBodyTmpl<Mutex>> sortedViewLink_;
};

}  // namespace zor::base
