// Counted pointers to bodies: each holds one count of its body and deletes the body with the last count.
#pragma once

#include <type_traits>
#include <utility>

namespace zor::base {

[[noreturn]] void raiseInvalidSmartPointer();

namespace detail {

// The shared shape of SmartPointer and SmartHandleBase; `raiseInvalid` is the fatal error of a null use.
template <class T, void (*raiseInvalid)()>
class CountedPointer {
 public:
  CountedPointer() = default;
  CountedPointer(T* body) : body_(body) {
    if (body_ != nullptr) body_->incrementReference();
  }
  CountedPointer(const CountedPointer& other) : CountedPointer(other.body_) {}
  template <class U, std::enable_if_t<std::is_convertible_v<U*, T*>, int> = 0>
  CountedPointer(const CountedPointer<U, raiseInvalid>& other) : CountedPointer(other.getBody()) {}
  CountedPointer(CountedPointer&& other) noexcept : body_(std::exchange(other.body_, nullptr)) {}
  ~CountedPointer() { release(); }

  CountedPointer& operator=(const CountedPointer& other) {
    assign(other.body_);
    return *this;
  }
  CountedPointer& operator=(CountedPointer&& other) {
    take(other);
    return *this;
  }

  // Holds `body` instead of the current one. The new body is counted before the old one is
  // released, so a body that only the old one keeps alive survives the exchange.
  void assign(T* body) {
    if (body == body_) return;
    if (body != nullptr) body->incrementReference();
    T* old = std::exchange(body_, body);
    releaseBody(old);
  }

  // Takes over the other's count and leaves the other null.
  void take(CountedPointer& other) {
    T* body = std::exchange(other.body_, nullptr);
    T* old = std::exchange(body_, body);
    releaseBody(old);
  }

  // Gives up the count; the body is deleted when that was the last one.
  void release() {
    if (body_ == nullptr) return;
    if (body_->decrementReference()) delete std::exchange(body_, nullptr);
    body_ = nullptr;
  }

  T* getValidBody() const {
    if (body_ == nullptr) raiseInvalid();
    return body_;
  }
  T* getBody() const { return body_; }  // may be null
  bool isValid() const { return body_ != nullptr; }

  T* operator->() const { return getValidBody(); }
  T& operator*() const { return *getValidBody(); }

 private:
  static void releaseBody(T* body) {
    if (body != nullptr && body->decrementReference()) delete body;
  }

  T* body_ = nullptr;
};

}  // namespace detail

template <class T>
class SmartPointer : public detail::CountedPointer<T, &raiseInvalidSmartPointer> {
  using Base = detail::CountedPointer<T, &raiseInvalidSmartPointer>;

 public:
  using Base::Base;
  SmartPointer() = default;
  SmartPointer(const Base& other) : Base(other) {}
  SmartPointer(Base&& other) noexcept : Base(std::move(other)) {}
};

}  // namespace zor::base
