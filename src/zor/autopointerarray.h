// An owning pointer to one heap array; indexing it while empty is a fatal error.
#pragma once

#include <cstddef>
#include <utility>

namespace zor {

class AutoPointerArrayBase {
 public:
  [[noreturn]] static void throwFatalExceptionForInvalidAutoPointerArray();
};

template <class T>
class AutoPointerArray : public AutoPointerArrayBase {
 public:
  AutoPointerArray() = default;
  explicit AutoPointerArray(T* array) : array_(array) {}
  AutoPointerArray(AutoPointerArray&& other) noexcept : array_(std::exchange(other.array_, nullptr)) {}
  AutoPointerArray& operator=(AutoPointerArray&& other) noexcept {
    // The self check stops a self-move from freeing the held array.
    if (this != &other) reset(std::exchange(other.array_, nullptr));
    return *this;
  }
  AutoPointerArray(const AutoPointerArray&) = delete;
  AutoPointerArray& operator=(const AutoPointerArray&) = delete;
  ~AutoPointerArray() { reset(nullptr); }

  // The new pointer is stored before delete[] runs; passing the held pointer itself does nothing,
  // so it is never freed while still held.
  void reset(T* array = nullptr) {
    if (array == array_) return;
    T* old = array_;
    array_ = array;
    delete[] old;
  }
  // The caller then owns the array and must free it with delete[].
  T* release() { return std::exchange(array_, nullptr); }

  bool isValid() const { return array_ != nullptr; }
  T* getPointer() const { return array_; }
  // Only emptiness is checked; the index is not bounded, so it must lie within the held
  // allocation.
  T& operator[](std::size_t index) const {
    if (array_ == nullptr) throwFatalExceptionForInvalidAutoPointerArray();
    return array_[index];
  }

 private:
  T* array_ = nullptr;
};

}  // namespace zor
