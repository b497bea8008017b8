// A body that counts its owners; its critical section guards the count and serves the object's own code.
#pragma once

#include <cstdint>

#include "zor/base/memory/mutex.h"
#include "zor/base/records.h"

namespace zor::base {

// The fatal errors of a count out of range, raised with the class record and source of the body.
[[noreturn]] void raiseReferenceOverflow(const ClassRecord& cls, const char* file, std::int32_t line);
[[noreturn]] void raiseReferenceUnderflow(const ClassRecord& cls, const char* file, std::int32_t line);

template <class Mutex>
class SmartBodyTmpl {
 public:
  // The largest count; incrementing it is an overflow.
  static constexpr std::uint32_t maximumCount = 0xFFFFFFFEu;

  SmartBodyTmpl() = default;
  // A copy is a new body: its own critical section, no owners.
  SmartBodyTmpl(const SmartBodyTmpl&) {}
  SmartBodyTmpl& operator=(const SmartBodyTmpl&) { return *this; }
  virtual ~SmartBodyTmpl() = default;

  virtual void lock() { mutex_.lock(); }
  virtual bool tryLock() { return mutex_.tryLock(); }
  virtual void unlock() { mutex_.unlock(); }
  // A new body with a copy of this one's value, owned by the caller; null when it cannot be copied.
  virtual SmartBodyTmpl* cloneBody() const { return nullptr; }

  void incrementReference() {
    MutexLocker locker(mutex_);
    if (count_ >= maximumCount) raiseReferenceOverflow(CLS_SmartBodyTmpl, "base/smartbody", 80);
    ++count_;
  }

  // Whether the count reached 0; the caller then deletes the body (after this returns, so unlocked).
  bool decrementReference() {
    MutexLocker locker(mutex_);
    if (count_ == 0) raiseReferenceUnderflow(CLS_SmartBodyTmpl, "base/smartbody", 67);
    return --count_ == 0;
  }

  std::uint32_t getReferenceCount() const {
    MutexLocker locker(mutex_);
    return count_;
  }

 protected:
  mutable Mutex mutex_;
  std::uint32_t count_ = 0;
};

}  // namespace zor::base
