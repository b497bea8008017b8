// The sending side of an event source: a sender embedded in the source, and the listener support
// it creates on the first registration. Delivery is synchronous on the sending thread.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "zor/base/event/event.h"
#include "zor/base/event/functorlist.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/memory/smartweakbody.h"
#include "zor/base/thread/thread.h"

namespace zor::base {

// The listener list of one source. It keeps the shared event post thread alive while it exists.
template <class T>
class EventSupport : public SmartWeakBodyTmpl<Mutex> {
 public:
  using Listeners = FunctorList1<bool, T&>;

  EventSupport() : listeners_(false), postThread_(EventPostThread::getInstance()) {}
  EventSupport(const EventSupport&) = delete;
  EventSupport& operator=(const EventSupport&) = delete;

  Listeners& getListeners() { return listeners_; }

 private:
  Listeners listeners_;
  SmartPointer<EventPostThread> postThread_;
};

template <class T>
class EventSender {
 public:
  using Functor = Functor1Base<bool, T&>;

  EventSender() = default;
  // A copy of a source starts without listeners.
  EventSender(const EventSender&) {}
  EventSender& operator=(const EventSender&) { return *this; }
  virtual ~EventSender() = default;

  template <class Target>
  void addListener(Target* target, bool (Target::*method)(T&)) {
    getOrCreateSupport().getListeners().add(target, method);
  }
  // Registers a functor of any kind, such as a weak one.
  void addListener(std::unique_ptr<Functor> functor) { getOrCreateSupport().getListeners().add(std::move(functor)); }

  template <class Target>
  void removeListener(Target* target, bool (Target::*method)(T&)) {
    const SmartPointer<EventSupport<T>> support = support_;
    if (support.isValid()) support->getListeners().remove(target, method);
  }

  bool hasListeners() const {
    const SmartPointer<EventSupport<T>> support = support_;
    return support.isValid() && support->getListeners().hasValidFunctors();
  }

  // Delivers to every listener. The support is held until the delivery ends, so a listener may
  // release the sender meanwhile; nothing here touches the sender after the delivery.
  void send(T& event) const {
    const SmartPointer<EventSupport<T>> support = support_;
    if (!support.isValid() || !support->getListeners().hasValidFunctors()) return;
    support->getListeners().execute(event);
  }

  // Delivers like send, but a listener's answer counts: one that answers false is dropped after its
  // call. A listener's Exception goes to `failed`; the listener stays.
  template <class OnFailure>
  void sendKeeping(T& event, OnFailure&& failed) const {
    const SmartPointer<EventSupport<T>> support = support_;
    if (!support.isValid() || !support->getListeners().hasValidFunctors()) return;
    support->getListeners().executeKeeping(event, std::forward<OnFailure>(failed));
  }

 private:
  EventSupport<T>& getOrCreateSupport() {
    if (!support_.isValid()) support_.assign(new EventSupport<T>());
    return *support_;
  }

  SmartPointer<EventSupport<T>> support_;
};

template <class T>
class PublicEventSender : public EventSender<T> {
 public:
  PublicEventSender() = default;
  PublicEventSender(const PublicEventSender&) = default;
  PublicEventSender& operator=(const PublicEventSender&) = default;
  ~PublicEventSender() override = default;
};

class ChangeEventSender : public EventSender<ChangeEvent> {
 public:
  ChangeEventSender() = default;
  ChangeEventSender(const ChangeEventSender&) = default;
  ChangeEventSender& operator=(const ChangeEventSender&) = default;
  ~ChangeEventSender() override = default;

  // Each form builds the ChangeEvent of the same arguments and sends it; nothing is built when the
  // originator is noNotification or no valid listener is registered.
  void sendChange(const Iid& sender, const Iid& originator, std::int32_t kind, const WString& text1,
                  const WString& text2, const WString& text3, const WString& text4, const WString& text5);
  void sendChange(const Iid& sender, std::int32_t senderClassUid, const Iid& originator, std::int32_t kind,
                  void* data, const WString& text1, const WString& text2, const WString& text3, const WString& text4,
                  const WString& text5);
  void sendChange(std::uint32_t flags, const Iid& sender, const Iid& originator, std::int32_t kind,
                  const WString& text1, const WString& text2, const WString& text3, const WString& text4,
                  const WString& text5);

 private:
  // Holds the event while it is sent; it dies afterwards unless a listener kept it.
  void deliver(ChangeEvent* event);
};

class PublicChangeEventSender : public ChangeEventSender {
 public:
  PublicChangeEventSender() = default;
  PublicChangeEventSender(const PublicChangeEventSender&) = default;
  PublicChangeEventSender& operator=(const PublicChangeEventSender&) = default;
  ~PublicChangeEventSender() override = default;
};

}  // namespace zor::base
