// Counted bodies that own a plain value (a container, a lock), so the value can be shared.
#pragma once

#include <memory>

#include "zor/base/smartbody.h"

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

}  // namespace zor::base
