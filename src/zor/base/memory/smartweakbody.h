// Bodies that can be observed without being kept alive: the body shares the critical section of a
// weak link that outlives it and tells whether the body is still alive.
#pragma once

#include "zor/base/memory/smartbody.h"

namespace zor::base {

template <class Mutex>
class WeakLink : public SmartBodyTmpl<Mutex> {
 public:
  WeakLink() = default;
  WeakLink(const WeakLink&) = delete;
  WeakLink& operator=(const WeakLink&) = delete;

  bool isBodyAlive() const {
    MutexLocker locker(this->mutex_);
    return alive_;
  }
  void setBodyAlive(bool alive) {
    MutexLocker locker(this->mutex_);
    alive_ = alive;
  }
  Mutex* getMutex() const { return &this->mutex_; }

 private:
  bool alive_ = false;
};

template <class Mutex>
class SmartWeakBodyTmpl : public SmartBodyTmpl<MutexWrapper<Mutex>> {
  using Base = SmartBodyTmpl<MutexWrapper<Mutex>>;

 public:
  using WeakLinkType = WeakLink<Mutex>;

  SmartWeakBodyTmpl() { attachLink(); }
  // A copy is a new body with a link of its own.
  SmartWeakBodyTmpl(const SmartWeakBodyTmpl& other) : Base(other) { attachLink(); }
  SmartWeakBodyTmpl& operator=(const SmartWeakBodyTmpl&) { return *this; }
  ~SmartWeakBodyTmpl() override {
    link_->setBodyAlive(false);
    if (link_->decrementReference()) delete link_;
  }

  void incrementReference() {
    MutexLocker locker(this->mutex_);
    if (this->count_ >= Base::maximumCount) raiseReferenceOverflow(CLS_SmartWeakBodyTmpl, "base/smartweakbody", 135);
    ++this->count_;
  }

  // Whether the count reached 0; reaching it also marks the link dead, under the same lock.
  bool decrementReference() {
    MutexLocker locker(this->mutex_);
    if (this->count_ == 0) raiseReferenceUnderflow(CLS_SmartWeakBodyTmpl, "base/smartweakbody", 116);
    if (--this->count_ != 0) return false;
    link_->setBodyAlive(false);
    return true;
  }

  WeakLinkType* getLink() const { return link_; }

 private:
  void attachLink() {
    link_ = new WeakLinkType();
    link_->incrementReference();
    link_->setBodyAlive(true);
    this->mutex_.setMutex(link_->getMutex());
  }

  WeakLinkType* link_ = nullptr;
};

}  // namespace zor::base
