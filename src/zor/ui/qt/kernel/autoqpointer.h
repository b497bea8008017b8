// An owning, guarded pointer to a QObject: it deletes the object it holds, and an object deleted
// elsewhere leaves it empty instead of dangling. Using it while empty is a fatal error.
#pragma once

#include <QPointer>

#include <utility>

namespace zor {
namespace ui {
namespace qt {

class AutoQPointerBase {
 public:
  [[noreturn]] static void throwFatalExceptionForInvalidAutoQPointer();
};

template <class T>
class AutoQPointer : public AutoQPointerBase {
 public:
  AutoQPointer() = default;
  explicit AutoQPointer(T* object) : object_(object) {}
  AutoQPointer(const AutoQPointer&) = delete;
  AutoQPointer& operator=(const AutoQPointer&) = delete;
  ~AutoQPointer() { reset(nullptr); }

  // Deletes the held object unless it is `object` itself, then holds `object`.
  void reset(T* object = nullptr) {
    T* old = object_.data();
    if (object == old) return;
    object_ = object;
    delete old;
  }
  // Gives the object up without deleting it.
  T* release() {
    T* object = object_.data();
    object_ = nullptr;
    return object;
  }

  bool isValid() const { return !object_.isNull(); }
  T* getPointer() const { return object_.data(); }  // may be null
  T* get() const { return valid(); }
  T* operator->() const { return valid(); }
  T& operator*() const { return *valid(); }

 private:
  T* valid() const {
    if (object_.isNull()) throwFatalExceptionForInvalidAutoQPointer();
    return object_.data();
  }
  QPointer<T> object_;
};

}  // namespace qt
}  // namespace ui
}  // namespace zor
