// Weak references to objects whose lifetime no count governs (widgets, event routers). The object
// owns a counted link; weak pointers keep the link, which forgets the object when it detaches.
#pragma once

#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"

namespace zor::base {

class WeakPureBody;

// The count is guarded by the body's critical section; the object pointer by the second one.
class WeakPureLink : public SmartBodyTmpl<Mutex>, public Mutex {
 public:
  explicit WeakPureLink(WeakPureBody* object) : object_(object) {}
  WeakPureLink(const WeakPureLink&) = delete;
  WeakPureLink& operator=(const WeakPureLink&) = delete;

  void lockObject() { Mutex::lock(); }
  void unlockObject() { Mutex::unlock(); }
  WeakPureBody* getObject() {
    MutexLocker<Mutex> locker(*this);
    return object_;
  }
  void setObject(WeakPureBody* object) {
    MutexLocker<Mutex> locker(*this);
    object_ = object;
  }

 private:
  WeakPureBody* object_;
};

class WeakPureBody {
 public:
  WeakPureBody();
  // A copy is another object with a link of its own.
  WeakPureBody(const WeakPureBody&);
  WeakPureBody& operator=(const WeakPureBody&) { return *this; }
  // Detaches when the derived class has not done so.
  virtual ~WeakPureBody();

  // Cuts the object off its weak pointers; waits while one of them holds the link's lock.
  void detach();
  WeakPureLink* getWeakPureLink() const { return link_; }

 private:
  WeakPureLink* link_ = nullptr;
};

[[noreturn]] void raiseInvalidWeakPurePointer();

template <class T>
class WeakPurePointer {
 public:
  WeakPurePointer() = default;
  WeakPurePointer(T* object) { *this = object; }

  WeakPurePointer& operator=(T* object) {
    link_.assign(object != nullptr ? object->getWeakPureLink() : nullptr);
    return *this;
  }

  // Holding this lock keeps the object from detaching on another thread.
  void lock() const {
    if (WeakPureLink* link = link_.getBody()) link->lockObject();
  }
  void unlock() const {
    if (WeakPureLink* link = link_.getBody()) link->unlockObject();
  }

  bool isValid() const { return getObject() != nullptr; }
  // The object, or null once it is gone.
  T* getObject() const {
    WeakPureLink* link = link_.getBody();
    return link != nullptr ? static_cast<T*>(link->getObject()) : nullptr;
  }
  T* getValidBody() const {
    T* object = getObject();
    if (object == nullptr) raiseInvalidWeakPurePointer();
    return object;
  }
  T* operator->() const { return getValidBody(); }
  T& operator*() const { return *getValidBody(); }

 private:
  SmartPointer<WeakPureLink> link_;
};

}  // namespace zor::base
