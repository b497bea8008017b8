// The framework's mutexes: the critical section that bodies carry, a pointer to one owned
// elsewhere, and the scoped locker every locked section uses.
#pragma once

#include "zor/os/mutex.h"

namespace zor::base {

class Mutex : public os::Mutex {
 public:
  Mutex() = default;
};

// Locks a mutex owned elsewhere; null until it is pointed at one.
template <class M>
class MutexWrapper {
 public:
  MutexWrapper() = default;
  explicit MutexWrapper(M* mutex) : mutex_(mutex) {}

  void setMutex(M* mutex) { mutex_ = mutex; }
  M* getMutex() const { return mutex_; }

  void lock() { mutex_->lock(); }
  void unlock() { mutex_->unlock(); }
  bool tryLock() { return mutex_->tryLock(); }

 private:
  M* mutex_ = nullptr;
};

// Holds a lock for one scope, also when an exception leaves it.
template <class Lockable>
class MutexLocker {
 public:
  explicit MutexLocker(Lockable& mutex) : mutex_(mutex) { mutex_.lock(); }
  MutexLocker(const MutexLocker&) = delete;
  MutexLocker& operator=(const MutexLocker&) = delete;
  ~MutexLocker() { mutex_.unlock(); }

 private:
  Lockable& mutex_;
};

}  // namespace zor::base
