// An owning pointer to one heap object; using it while empty is a fatal error.
#pragma once

#include <utility>

namespace zor {

class AutoPointerBase {
 public:
  [[noreturn]] static void throwFatalExceptionForInvalidAutoPointer();
};

template <class T>
class AutoPointer : public AutoPointerBase {
 public:
  AutoPointer() = default;
  explicit AutoPointer(T* object) : object_(object) {}
  AutoPointer(AutoPointer&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  AutoPointer& operator=(AutoPointer&& other) noexcept {
    if (this != &other) reset(std::exchange(other.object_, nullptr));
    return *this;
  }
  AutoPointer(const AutoPointer&) = delete;
  AutoPointer& operator=(const AutoPointer&) = delete;
  ~AutoPointer() { reset(nullptr); }

  // Deletes the held object unless it is `object` itself, then holds `object`.
  void reset(T* object = nullptr) {
    if (object == object_) return;
    T* old = object_;
    object_ = object;
    delete old;
  }
  T* release() { return std::exchange(object_, nullptr); }

  bool isValid() const { return object_ != nullptr; }
  T* getPointer() const { return object_; }  // may be null
  T* get() const { return valid(); }
  T* operator->() const { return valid(); }
  T& operator*() const { return *valid(); }

 private:
  T* valid() const {
    if (object_ == nullptr) throwFatalExceptionForInvalidAutoPointer();
    return object_;
  }
  T* object_ = nullptr;
};

}  // namespace zor
