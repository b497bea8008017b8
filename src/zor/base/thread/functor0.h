// Member functions without arguments bound to an object, and the counted runnables that hold them.
#pragma once

#include "zor/base/memory/mutex.h"
#include "zor/base/memory/smartbody.h"

namespace zor::base {

// The fatal error of a call through a functor that has no target or no member function.
[[noreturn]] void raiseInvalidFunctor0Callee();

template <class R>
class Functor0Base {
 public:
  virtual ~Functor0Base() = default;

  // Both have a target, the same one, and the same member function.
  virtual bool operator==(const Functor0Base& other) const {
    return hasTarget() && other.hasTarget() && getTarget() == other.getTarget() && isSameMethod(other);
  }
  virtual bool operator!=(const Functor0Base& other) const { return !(*this == other); }
  virtual bool isValid() const = 0;

  virtual R operator()() { return execute(); }
  virtual bool deliver() { return callIfValid(); }
  virtual R tryCall() { return tryExecute(); }

  // Calls the member function; a functor that is not valid is a fatal error.
  virtual R execute() = 0;
  // Calls the member function when valid, ignoring its result; whether it was called.
  virtual bool callIfValid() = 0;
  // The member function's result when valid, else a default value.
  virtual R tryExecute() = 0;

  virtual void* target() const { return getTarget(); }
  virtual bool isSameMethod(const Functor0Base& other) const = 0;
  virtual bool hasTarget() const { return getTarget() != nullptr; }
  virtual void* getTarget() const = 0;
};

template <class Target, class R>
class Functor0TmplBase : public Functor0Base<R> {
 public:
  using Method = R (Target::*)();

  explicit Functor0TmplBase(Method method) : method_(method) {}

  bool isValid() const override { return method_ != nullptr && this->hasTarget(); }

  R execute() override {
    if (!isValid()) raiseInvalidFunctor0Callee();
    return (typedTarget()->*method_)();
  }

  bool callIfValid() override {
    if (!isValid()) return false;
    (typedTarget()->*method_)();
    return true;
  }

  R tryExecute() override {
    if (!isValid()) return R();
    return (typedTarget()->*method_)();
  }

  // Equal member functions of the same target class; two null ones are equal.
  bool isSameMethod(const Functor0Base<R>& other) const override {
    auto* same = dynamic_cast<const Functor0TmplBase*>(&other);
    return same != nullptr && same->method_ == method_;
  }

  virtual void setTarget(Target* target) = 0;

 protected:
  // getTarget of a functor of this family always holds a Target.
  Target* typedTarget() const { return static_cast<Target*>(this->getTarget()); }

 private:
  Method method_;
};

template <class Target, class R>
class Functor0 : public Functor0TmplBase<Target, R> {
 public:
  Functor0(Target* target, typename Functor0TmplBase<Target, R>::Method method)
      : Functor0TmplBase<Target, R>(method), target_(target) {}

  void* getTarget() const override { return target_; }
  void setTarget(Target* target) override { target_ = target; }

 private:
  Target* target_;
};

// A counted body that runs something.
class RunnableImp : public SmartBodyTmpl<Mutex> {
 public:
  explicit RunnableImp(bool owns = true) : owns_(owns) {}
  RunnableImp(const RunnableImp&) = delete;
  RunnableImp& operator=(const RunnableImp&) = delete;

  // Whether there was something valid to run, and it ran.
  virtual bool runIfValid() = 0;
  // The result of the run; false when there is nothing valid to run.
  virtual bool run() = 0;

 protected:
  bool owns_;  // the runnable deletes what it runs
  Mutex runMutex_;
};

// Runs a functor; owns it unless told otherwise.
class FunctorWrapper0 : public RunnableImp {
 public:
  explicit FunctorWrapper0(Functor0Base<bool>* functor, bool owns = true) : RunnableImp(owns), functor_(functor) {}
  ~FunctorWrapper0() override {
    if (owns_) delete functor_;
  }

  bool runIfValid() override {
    MutexLocker locker(runMutex_);
    return functor_ != nullptr && functor_->callIfValid();
  }

  bool run() override {
    MutexLocker locker(runMutex_);
    if (functor_ == nullptr || !functor_->isValid()) return false;
    return functor_->execute();
  }

 private:
  Functor0Base<bool>* functor_;
};

}  // namespace zor::base
