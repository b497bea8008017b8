// Counted bodies that own a plain value (a container, a lock), so the value can be shared, and
// copy-on-write through them.
#pragma once

#include <memory>

#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smartpointer.h"

namespace zor::base {

// Owns one T on the heap.
template <class T>
class Wrapper {
 public:
  Wrapper() : value_(std::make_unique<T>()) {}
  explicit Wrapper(std::unique_ptr<T> value) : value_(std::move(value)) {}
  Wrapper(const Wrapper&) = delete;
  Wrapper& operator=(const Wrapper&) = delete;

  T& get() { return *value_; }
  const T& get() const { return *value_; }

 private:
  std::unique_ptr<T> value_;
};

template <class T, class Mutex>
class SmartBodyTmplWrapper : public SmartBodyTmpl<Mutex>, public Wrapper<T> {
 public:
  SmartBodyTmplWrapper() = default;
  explicit SmartBodyTmplWrapper(std::unique_ptr<T> value) : Wrapper<T>(std::move(value)) {}
};

template <class T>
class SmartBodyWrapper : public SmartBodyTmplWrapper<T, Mutex> {
 public:
  SmartBodyWrapper() = default;
  explicit SmartBodyWrapper(std::unique_ptr<T> value) : SmartBodyTmplWrapper<T, Mutex>(std::move(value)) {}
};

// A wrapper body that copy-on-write holders can copy.
template <class T>
class SmartBodyWrapperAdvanced : public SmartBodyWrapper<T> {
 public:
  SmartBodyWrapperAdvanced() = default;
  explicit SmartBodyWrapperAdvanced(std::unique_ptr<T> value) : SmartBodyWrapper<T>(std::move(value)) {}

  SmartBodyWrapperAdvanced* cloneBody() const override {
    return new SmartBodyWrapperAdvanced(std::make_unique<T>(this->get()));
  }
};

// Copy-on-write through a pointer to a SmartBodyWrapperAdvanced: whether the holder is the body's
// only one.
template <class T>
bool isSoleHolder(const SmartPointer<SmartBodyWrapperAdvanced<T>>& body) {
  SmartBodyWrapperAdvanced<T>* held = body.getBody();
  return held != nullptr && held->getReferenceCount() == 1;
}

// The value, to be changed: a body that other holders share is first replaced by a copy of its own.
template <class T>
T& uniqueValue(SmartPointer<SmartBodyWrapperAdvanced<T>>& body) {
  if (!isSoleHolder(body)) {
    // Our own count keeps the old body alive until it is unlocked, even when its other holders
    // let it go meanwhile.
    SmartPointer<SmartBodyWrapperAdvanced<T>> old(body.getValidBody());
    MutexLocker locker(*old);
    body.assign(old->cloneBody());
  }
  return body.getValidBody()->get();
}

}  // namespace zor::base
