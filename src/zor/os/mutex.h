// A critical section: recursive for the thread that holds it.
#pragma once

#include <mutex>

namespace zor::os {

class Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;
  ~Mutex() = default;

  void lock() { section_.lock(); }
  void unlock() { section_.unlock(); }
  // Enters only when that needs no wait.
  bool tryLock() { return section_.try_lock(); }

 private:
  std::recursive_mutex section_;
};

}  // namespace zor::os
