/*
 * readers_ counts read locks and writers_ counts write locks, and a waiter gets past a counter
 * only while it is at zero. Readers wait for writers_ and writers wait for readers_; each then
 * checks again under main_, which also guards the writer's thread and depth.
 */
#include "zor/base/memory/readwritemutex.h"

namespace zor::base {

ReadWriteMutex::Counter::~Counter() { setEvent(true); }

void ReadWriteMutex::Counter::increment() {
  MutexLocker locker(mutex_);
  if (++count_ > 0) setEvent(false);
}

void ReadWriteMutex::Counter::decrement() {
  MutexLocker locker(mutex_);
  if (--count_ <= 0) setEvent(true);
}

void ReadWriteMutex::Counter::wait() {
  std::unique_lock<std::mutex> lock(eventMutex_);
  // The predicate keeps waiting through spurious wake-ups and through an event cleared again
  // before this thread woke.
  eventChanged_.wait(lock, [this] { return eventSet_; });
}

bool ReadWriteMutex::Counter::isSet() {
  std::lock_guard<std::mutex> lock(eventMutex_);
  return eventSet_;
}

void ReadWriteMutex::Counter::setEvent(bool set) {
  {
    std::lock_guard<std::mutex> lock(eventMutex_);
    eventSet_ = set;
  }
  if (set) eventChanged_.notify_all();
}

bool ReadWriteMutex::isWriterThread() {
  MutexLocker locker(main_);
  return writerDepth_ > 0 && writerThread_ == std::this_thread::get_id();
}

void ReadWriteMutex::lockRead() {
  // The writer reads what it holds; waiting for its own write lock would never end.
  if (isWriterThread()) {
    readers_.increment();
    return;
  }
  for (;;) {
    writers_.wait();
    main_.lock();
    // A writer may have counted itself in between the wait and taking main_; the reader then waits
    // again.
    if (writers_.isSet()) break;
    main_.unlock();
  }
  readers_.increment();
  main_.unlock();
}

void ReadWriteMutex::unlockRead() { readers_.decrement(); }

void ReadWriteMutex::lockWrite() {
  if (!isWriterThread()) {
    for (;;) {
      readers_.wait();
      writer_.lock();
      main_.lock();
      // Readers count themselves in only while holding main_, so with both mutexes held no new
      // reader can slip in.
      if (readers_.isSet()) break;
      main_.unlock();
      writer_.unlock();
    }
  } else {
    writer_.lock();
    main_.lock();
  }
  writers_.increment();
  writerThread_ = std::this_thread::get_id();
  ++writerDepth_;
  main_.unlock();
}

void ReadWriteMutex::unlockWrite() {
  MutexLocker locker(main_);
  writers_.decrement();
  // A drop from depth 2 to 1 keeps the owner; only the outermost unlock clears it.
  if (--writerDepth_ == 0) writerThread_ = std::thread::id();
  writer_.unlock();
}

}  // namespace zor::base
