// Many readers or one writer. The thread that holds the write lock may also take read locks and
// take the write lock again; a reader must not ask for the write lock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "zor/base/memory/mutex.h"

namespace zor::base {

class ReadWriteMutex {
 public:
  ReadWriteMutex() = default;
  ReadWriteMutex(const ReadWriteMutex&) = delete;
  ReadWriteMutex& operator=(const ReadWriteMutex&) = delete;

  void lockRead();
  void unlockRead();
  void lockWrite();
  void unlockWrite();

  class ReadLock {
   public:
    explicit ReadLock(ReadWriteMutex& mutex) : ReadLock(&mutex) {}
    // Holds nothing when `mutex` is null.
    explicit ReadLock(ReadWriteMutex* mutex) : mutex_(mutex) {
      if (mutex_ != nullptr) mutex_->lockRead();
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    ~ReadLock() {
      if (mutex_ != nullptr) mutex_->unlockRead();
    }

   private:
    ReadWriteMutex* mutex_;
  };

  class WriteLock {
   public:
    explicit WriteLock(ReadWriteMutex& mutex) : WriteLock(&mutex) {}
    // Holds nothing when `mutex` is null.
    explicit WriteLock(ReadWriteMutex* mutex) : mutex_(mutex) {
      if (mutex_ != nullptr) mutex_->lockWrite();
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    ~WriteLock() {
      if (mutex_ != nullptr) mutex_->unlockWrite();
    }

   private:
    ReadWriteMutex* mutex_;
  };

 private:
  // A count with a manual-reset event that is set exactly while the count is 0 or less.
  class Counter {
   public:
    Counter() = default;
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;
    ~Counter();

    void increment();
    void decrement();
    // Waits without time limit until the event is set.
    void wait();
    // Polls the event without waiting.
    bool isSet();

   private:
    void setEvent(bool set);

    std::mutex eventMutex_;
    std::condition_variable eventChanged_;
    bool eventSet_ = true;
    std::int32_t count_ = 0;
    Mutex mutex_;
  };

  bool isWriterThread();

  Mutex main_;
  Mutex writer_;
  Counter writers_;
  Counter readers_;
  // The thread that holds the write lock, guarded by main_.
  std::thread::id writerThread_;
  std::int32_t writerDepth_ = 0;
};

}  // namespace zor::base
