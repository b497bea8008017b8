// The body of a framework thread: one system thread that runs cycles of a step, with hooks around
// the cycle, cancellation and pausing at checkpoints, and recovery from exceptions.
#pragma once

#include <cstdint>
#include <memory>

#include "zor/base/thread/functor0.h"
#include "zor/base/memory/smarthandlebase.h"
#include "zor/exception.h"
#include "zor/os/mutex.h"
#include "zor/os/win32/threads.h"

namespace zor::base {

// A bool that several threads read and write.
class ThreadFlag {
 public:
  explicit ThreadFlag(bool value = false) : value_(value) {}
  ThreadFlag(const ThreadFlag&) = delete;
  ThreadFlag& operator=(const ThreadFlag&) = delete;

  bool get() const {
    MutexLocker locker(mutex_);
    return value_;
  }
  void set(bool value) {
    MutexLocker locker(mutex_);
    value_ = value;
  }

 private:
  mutable os::Mutex mutex_;
  bool value_;
};

// Told about a fatal exception that ended a framework thread.
class FatalErrorHook {
 public:
  virtual ~FatalErrorHook();
  virtual void handleFatalError(const FatalException& exception, const WString& threadName) = 0;
};

// Installs the process-wide hook (null removes it); the previous one is deleted, and a hook still
// installed at exit is deleted then.
void setFatalErrorHook(std::unique_ptr<FatalErrorHook> hook);
FatalErrorHook* getFatalErrorHook();

class ThreadImp : public SmartBodyTmpl<Mutex>, public os::ThreadImp {
 public:
  using Runnable = SmartHandle<RunnableImp>;

  ThreadImp(Runnable step, WString name);
  ThreadImp(const ThreadImp&) = delete;
  ThreadImp& operator=(const ThreadImp&) = delete;
  // Cancels a running cycle and waits until the thread has ended.
  ~ThreadImp() override;

  // Begins a cycle, creating the thread the first time. With keepRunning the thread waits for the
  // next start after a cycle; without, it ends after it.
  void start(bool keepRunning);
  bool isStarted() const { return started_.get(); }
  // Waits for the end of the cycle (keepRunning) or of the thread.
  void wait();
  // The same with a time limit; true when it ended in time or no thread was created.
  bool waitFor(std::uint32_t milliseconds);

  // Requests cancellation at the next checkpoint, or withdraws the request.
  void setCancel(bool cancel) { cancel_.set(cancel); }
  // Holds the thread at its next checkpoint until resumed.
  void pause() { resume_.reset(); }
  void resume() { resume_.set(); }

  // Raises "Thread Cancellation." when cancellation was requested.
  void serviceCancellation();
  // Cancellation, then a pause while the thread is held.
  void checkpoint();

  void setStartHook(Runnable hook) { setHook(startHook_, std::move(hook)); }
  void setPauseHook(Runnable hook) { setHook(pauseHook_, std::move(hook)); }
  void setCancelledHook(Runnable hook) { setHook(cancelledHook_, std::move(hook)); }
  void setFailedHook(Runnable hook) { setHook(failedHook_, std::move(hook)); }
  void setFinishHook(Runnable hook) { setHook(finishHook_, std::move(hook)); }

  // The last framework exception of a cycle.
  Exception getPending() const;
  const WString& getName() const { return name_; }

  void run() override;

 private:
  void setHook(Runnable& hook, Runnable value);
  Runnable copyOf(const Runnable& runnable) const;
  host::Handle threadHandle() const;
  // One cycle; false when the thread ends after it (a fatal or foreign exception, or this object
  // was destroyed by the cycle itself).
  bool runCycle(const bool& destroyed);

  Exception pending_;
  Runnable step_;
  Runnable startHook_;
  Runnable pauseHook_;
  Runnable cancelledHook_;
  Runnable failedHook_;
  Runnable finishHook_;
  os::ManualResetEvent idle_;
  os::ManualResetEvent resume_;
  os::ManualResetEvent paused_;
  ThreadFlag cancel_;
  ThreadFlag keepRunning_;
  ThreadFlag started_;
  os::ManualResetEvent go_;
  WString name_;
  // Set by run on the thread's own stack; the destructor marks it when the thread destroys its own body.
  bool* destroyedMarker_ = nullptr;
};

}  // namespace zor::base
