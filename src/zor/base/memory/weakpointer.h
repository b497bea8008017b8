// A weak reference to a weak-capable body: it keeps the body's link, not the body, and yields a
// counted pointer only while the body lives.
#pragma once

#include "zor/base/memory/smartpointer.h"
#include "zor/base/memory/smartweakbody.h"

namespace zor::base {

template <class T>
class WeakPointer {
  using Link = typename T::WeakLinkType;

 public:
  WeakPointer() = default;
  WeakPointer(T* body) { *this = body; }

  // Refers to `body` without counting it; null forgets the body.
  WeakPointer& operator=(T* body) {
    if (body == nullptr) {
      link_.release();
      body_ = nullptr;
    } else {
      link_.assign(body->getLink());
      body_ = body;
    }
    return *this;
  }

  // A counted pointer to the body while it lives, else null.
  SmartPointer<T> lock() const {
    Link* link = link_.getBody();
    if (link == nullptr) return SmartPointer<T>();
    MutexLocker locker(*link->getMutex());
    if (!link->isBodyAlive()) return SmartPointer<T>();
    return SmartPointer<T>(body_);
  }

 private:
  SmartPointer<Link> link_;
  T* body_ = nullptr;
};

}  // namespace zor::base
