// Framework events on their way to the GUI thread: the Qt event that carries one, the router
// that posts them, and a plain Qt event of a chosen type.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <memory>

#include "zor/base/event/event.h"
#include "zor/base/event/functor1.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/memory/weakpurepointer.h"
#include "zor/cloneable.h"
#include "zor/exception.h"

namespace zor {
namespace ui {
namespace qt {

// A Qt event of type 1000 that keeps a framework event alive until it is destroyed.
class RoutedEvent : public QEvent {
 public:
  static constexpr QEvent::Type routedType = QEvent::User;

  explicit RoutedEvent(zor::base::Event* event) : QEvent(routedType), event_(event) {}
  ~RoutedEvent() override;

  zor::base::SmartPointer<zor::base::Event> getEvent() const { return event_; }

 private:
  zor::base::SmartPointer<zor::base::Event> event_;
};

// A Qt event of the caller's type.
class CustomEvent : public QEvent {
 public:
  explicit CustomEvent(int type) : QEvent(static_cast<QEvent::Type>(type)) {}
  ~CustomEvent() override;
};

// Passes a handler's zor::Exception on to the log; the GUI goes on.
void logRoutedEventFailure(const Exception& exception);

// Turns framework events of class E, sent on any thread, into calls of a member function of the
// target on the GUI thread. Register it with an event source through listener(); its owner
// (normally the target) deletes it, and events still on their way are then dropped.
template <class T, class E>
class EventRouter : public zor::base::WeakPureBody, public QObject {
 public:
  using Member = bool (T::*)(E&);

  EventRouter(Member member, T* target) : member_(member), target_(target) { installEventFilter(this); }
  // Waits for a callback running on another thread, then cuts the router off its listeners.
  ~EventRouter() override { detach(); }

  // A listener that reaches the router weakly, for the source's listener list.
  std::unique_ptr<zor::base::Functor1Base<bool, E&>> listener() {
    return std::make_unique<zor::base::WeakPureFunctor1<EventRouter, bool, E&>>(this, &EventRouter::callback);
  }

  // Runs on the sending thread: marks the event as posted and posts it to the router.
  bool callback(E& event) {
    {
      zor::base::MutexLocker<zor::base::Event> locker(event);
      event.setFlags(event.getFlags() | zor::base::Event::postedFlag);
    }
    QCoreApplication::postEvent(this, new RoutedEvent(&event));
    return true;
  }

  // Runs on the GUI thread: events of a type below 1000 pass on; the others are consumed, and a
  // routed one is handed to the target's member. An event of a class other than E is the fatal
  // error of a failed downcast.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() < RoutedEvent::routedType) return QObject::eventFilter(watched, event);
    if (auto* routed = dynamic_cast<RoutedEvent*>(event)) {
      zor::base::SmartPointer<zor::base::Event> carried = routed->getEvent();
      E* typed = downcast<E>(carried.getBody());
      if (typed != nullptr) {
        try {
          (target_->*member_)(*typed);
        } catch (const Exception& exception) {
          logRoutedEventFailure(exception);
        }
      }
    }
    return true;
  }

 private:
  Member member_;
  T* target_;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
