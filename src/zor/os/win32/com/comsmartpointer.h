// Owning pointers to COM interfaces, and the process-wide initialisation of COM.
#pragma once

#include <cstdint>

#include "host/com.h"

namespace zor::os::win32::com {

class ComSmartPointerBase {
 public:
  [[noreturn]] static void throwFatalExceptionForInvalidComSmartPointer();

  // Initialises COM for the whole process, apartment-threaded, the first time only, and registers
  // uninitializeCom with priority 0 in the framework's clean-up list. Every creation from a class
  // id calls it.
  static void initializeCom();
  // Undoes the initialisation once, when it is in force.
  static void uninitializeCom();
};

template <class Interface>
class ComSmartPointer : public ComSmartPointerBase {
 public:
  ComSmartPointer() = default;
  // A new object of the class as the interface; null when it cannot be created.
  ComSmartPointer(const host::com::Guid& classId, const host::com::Guid& interfaceId, host::com::IUnknown* outer,
                  std::uint32_t classContext) {
    initializeCom();
    void* object = nullptr;
    host::com::coCreateInstance(classId, outer, classContext, interfaceId, &object);
    pointer_ = static_cast<Interface*>(object);
  }
  // Another interface of the object behind `other`; null when `other` is null or the object
  // lacks the interface.
  ComSmartPointer(host::com::IUnknown* other, const host::com::Guid& interfaceId) {
    if (other == nullptr) return;
    void* object = nullptr;
    other->queryInterface(interfaceId, &object);
    pointer_ = static_cast<Interface*>(object);
  }
  ComSmartPointer(ComSmartPointer&& other) noexcept { takeOver(other); }
  ComSmartPointer& operator=(ComSmartPointer&& other) noexcept {
    takeOver(other);
    return *this;
  }
  ComSmartPointer(const ComSmartPointer&) = delete;
  ComSmartPointer& operator=(const ComSmartPointer&) = delete;
  ~ComSmartPointer() { release(); }

  void release() {
    if (pointer_ == nullptr) return;
    Interface* old = pointer_;
    pointer_ = nullptr;
    old->release();
  }
  // Releases the held interface and takes the other's, which becomes empty; nothing for itself.
  void takeOver(ComSmartPointer& other) {
    if (this == &other) return;
    release();
    pointer_ = other.pointer_;
    other.pointer_ = nullptr;
  }

  bool isValid() const { return pointer_ != nullptr; }
  Interface* getPointer() const { return pointer_; }  // may be null
  Interface* operator->() const { return valid(); }
  Interface& operator*() const { return *valid(); }

 private:
  Interface* valid() const {
    if (pointer_ == nullptr) throwFatalExceptionForInvalidComSmartPointer();
    return pointer_;
  }
  Interface* pointer_ = nullptr;
};

}  // namespace zor::os::win32::com
