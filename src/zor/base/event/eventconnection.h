// A member-function listener kept registered with one sender at a time.
#pragma once

#include <utility>

#include "zor/base/event/eventsender.h"
#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/base/memory/smartweakbody.h"

namespace zor::base {

// Connecting to a new sender unregisters from the old one first; destroying the connection
// unregisters. The body given with a sender (the object that embeds it) is held while connected, so
// that the sender outlives the registration.
template <class Target, class E>
class EventConnection {
 public:
  using Method = bool (Target::*)(E&);
  using Body = SmartPointer<SmartWeakBodyTmpl<Mutex>>;

  EventConnection(Target* target, Method method) : target_(target), method_(method) {}
  EventConnection(const EventConnection&) = delete;
  EventConnection& operator=(const EventConnection&) = delete;
  ~EventConnection() { disconnect(); }

  // Nothing when `sender` is the current one; null disconnects.
  void connect(EventSender<E>* sender, Body body) {
    if (sender == sender_) return;
    disconnect();
    if (sender == nullptr) return;
    sender->addListener(target_, method_);
    sender_ = sender;
    body_ = std::move(body);
  }

  void disconnect() {
    if (sender_ == nullptr) return;
    sender_->removeListener(target_, method_);
    sender_ = nullptr;
    body_.release();
  }

  EventSender<E>* getSender() const { return sender_; }

 private:
  Target* target_;
  Method method_;
  EventSender<E>* sender_ = nullptr;
  Body body_;
};

}  // namespace zor::base
