// A critical section for test bodies that knows how deep its holder has entered it and counts how
// many were destroyed.
#pragma once

#include <mutex>

namespace zor::test {

class TrackingMutex {
 public:
  ~TrackingMutex() { ++destroyed; }
  void lock() {
    section_.lock();
    ++depth_;
  }
  void unlock() {
    --depth_;
    section_.unlock();
  }
  bool tryLock() {
    if (!section_.try_lock()) return false;
    ++depth_;
    return true;
  }
  int depth() const { return depth_; }  // meaningful to the holder only

  static inline int destroyed = 0;

 private:
  std::recursive_mutex section_;
  int depth_ = 0;
};

}  // namespace zor::test
