// Threads and the waitable objects that framework threads use: a semaphore, a manual-reset event,
// the creation and removal of threads and the wait for an object.
#pragma once

#include <cstdint>

#include "host/threads.h"

namespace zor::os {

inline constexpr std::uint32_t infiniteWait = host::infinite;

// True when the wait ends with the object signalled; false on time-out or error.
bool waitForObject(host::Handle handle, std::uint32_t milliseconds);

// A counting semaphore, created with count 0.
class Semaphore {
 public:
  static constexpr std::int32_t maximumCount = 0x7FFFFFF;

  Semaphore();
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;
  ~Semaphore();

  void close();
  bool release(std::int32_t count = 1);
  bool wait(std::uint32_t milliseconds = infiniteWait);
  host::Handle getHandle() const { return handle_; }

 private:
  host::Handle handle_;
};

// A manual-reset event, created not set.
class ManualResetEvent {
 public:
  ManualResetEvent();
  ManualResetEvent(const ManualResetEvent&) = delete;
  ManualResetEvent& operator=(const ManualResetEvent&) = delete;
  ~ManualResetEvent();

  void close();
  void set();
  void reset();
  bool isSet() const { return waitForObject(handle_, 0); }
  bool wait(std::uint32_t milliseconds = infiniteWait) { return waitForObject(handle_, milliseconds); }
  host::Handle getHandle() const { return handle_; }

 private:
  host::Handle handle_;
};

class ThreadBaseRun {
 public:
  virtual ~ThreadBaseRun();
  // The body of the thread.
  virtual void run() = 0;
};

class ThreadImp : public ThreadBaseRun {
 protected:
  host::Handle threadHandle_ = nullptr;  // null until the thread is created
  std::uint32_t threadId_ = 0;
};

// Starts a thread that calls threadImp.run(); returns its handle and stores its id. A failure is fatal.
host::Handle createThread(ThreadImp& threadImp, std::uint32_t& threadId);
// Closes the handle of a thread (which goes on running when it has not ended). A failure is fatal.
void removeThread(host::Handle handle);

}  // namespace zor::os
