// Listener functors: a member function bound to its target object, called with one argument.
#pragma once

#include "zor/base/memory/mutex.h"
#include "zor/base/memory/weakpurepointer.h"

namespace zor::base {

// The fatal error of a call through a functor without method or target.
[[noreturn]] void raiseCalleeNotValid();

template <class R, class A>
class Functor1Base {
 public:
  Functor1Base() = default;
  Functor1Base(const Functor1Base&) = default;
  Functor1Base& operator=(const Functor1Base&) = default;
  virtual ~Functor1Base() = default;

  // Both have a target, it is the same object, and the methods are the same.
  virtual bool operator==(const Functor1Base& other) const {
    return hasTarget() && other.hasTarget() && getTarget() == other.getTarget() && isSameMethod(other);
  }
  virtual bool operator!=(const Functor1Base& other) const { return !(*this == other); }
  virtual bool isValid() const = 0;

  virtual R operator()(A argument) { return execute(argument); }
  virtual bool deliver(A argument) { return callIfValid(argument); }
  virtual R tryCall(A argument) { return tryExecute(argument); }

  // Calls the method; an invalid functor is a fatal error.
  virtual R execute(A argument) = 0;
  // Calls the method when valid and tells whether it did; the method's result is ignored.
  virtual bool callIfValid(A argument) = 0;
  // The method's result when valid, else a default (false) result.
  virtual R tryExecute(A argument) = 0;

  virtual void* target() const { return getTarget(); }
  virtual bool isSameMethod(const Functor1Base& other) const = 0;
  virtual bool hasTarget() const { return getTarget() != nullptr; }
  virtual void* getTarget() const = 0;
  virtual void setTarget(void* target) = 0;
};

template <class Target, class R, class A>
class Functor1TmplBase : public Functor1Base<R, A> {
 public:
  using Method = R (Target::*)(A);

  explicit Functor1TmplBase(Method method) : method_(method) {}

  bool isValid() const override { return method_ != nullptr && this->hasTarget(); }
  // Equal method references of the same target class; two null references are equal.
  bool isSameMethod(const Functor1Base<R, A>& other) const override {
    const auto* same = dynamic_cast<const Functor1TmplBase*>(&other);
    return same != nullptr && same->method_ == method_;
  }
  Method getMethod() const { return method_; }

 protected:
  Method method_;
};

// Holds its target by a plain pointer: the target must unregister before it goes.
template <class Target, class R, class A>
class Functor1 : public Functor1TmplBase<Target, R, A> {
  using Base = Functor1TmplBase<Target, R, A>;

 public:
  Functor1(Target* target, typename Base::Method method) : Base(method), target_(target) {}

  R execute(A argument) override {
    if (!this->isValid()) raiseCalleeNotValid();
    return (target_->*this->method_)(argument);
  }
  bool callIfValid(A argument) override {
    if (!this->isValid()) return false;
    const typename Base::Method method = this->method_;
    (target_->*method)(argument);
    return true;
  }
  R tryExecute(A argument) override {
    if (!this->isValid()) return R();
    return (target_->*this->method_)(argument);
  }

  void* getTarget() const override { return target_; }
  void setTarget(void* target) override { target_ = static_cast<Target*>(target); }

 private:
  Target* target_;
};

// Reaches a WeakPureBody target through its weak link; invalid once the target has detached. The
// calls hold the link's lock, so the target cannot detach on another thread meanwhile.
template <class Target, class R, class A>
class WeakPureFunctor1 : public Functor1TmplBase<Target, R, A> {
  using Base = Functor1TmplBase<Target, R, A>;
  using Locker = MutexLocker<const WeakPurePointer<Target>>;

 public:
  WeakPureFunctor1(Target* target, typename Base::Method method) : Base(method), target_(target) {}

  // A target that has gone is the fatal error of its weak pure pointer.
  R execute(A argument) override {
    Locker locker(target_);
    Target* object = target_.getValidBody();
    if (this->method_ == nullptr) raiseCalleeNotValid();
    return (object->*this->method_)(argument);
  }
  bool callIfValid(A argument) override {
    Locker locker(target_);
    Target* object = target_.getObject();
    const typename Base::Method method = this->method_;
    if (object == nullptr || method == nullptr) return false;
    (object->*method)(argument);
    return true;
  }
  R tryExecute(A argument) override {
    Locker locker(target_);
    Target* object = target_.getObject();
    if (object == nullptr || this->method_ == nullptr) return R();
    return (object->*this->method_)(argument);
  }

  void* getTarget() const override { return target_.getObject(); }
  void setTarget(void* target) override { target_ = static_cast<Target*>(target); }

 private:
  WeakPurePointer<Target> target_;
};

}  // namespace zor::base
