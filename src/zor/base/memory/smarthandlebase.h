// Counted handles: the shape of SmartPointer, with their own fatal error; thread bodies are held by them.
#pragma once

#include "zor/base/memory/smartpointer.h"

namespace zor::base {

[[noreturn]] void raiseInvalidSmartHandleBase();

template <class T>
class SmartHandleBase : public detail::CountedPointer<T, &raiseInvalidSmartHandleBase> {
  using Base = detail::CountedPointer<T, &raiseInvalidSmartHandleBase>;

 public:
  using Base::Base;
  SmartHandleBase() = default;
  SmartHandleBase(const Base& other) : Base(other) {}
  SmartHandleBase(Base&& other) noexcept : Base(std::move(other)) {}
};

template <class T>
class SmartHandle : public SmartHandleBase<T> {
  using Base = SmartHandleBase<T>;

 public:
  using Base::Base;
  SmartHandle() = default;
  SmartHandle(const Base& other) : Base(other) {}
};

}  // namespace zor::base
