/*
 * Implements Windows-style waitable handles on top of standard C++ threads. Each handle is a heap
 * KernelObject: waitForSingleObject reaches its virtual wait, and closeHandle runs its virtual
 * destructor. Events and semaphores keep their state under their own mutex and wake every waiter
 * with notify_all on each change. Each woken waiter rechecks its condition under the lock, so one
 * auto-reset signal or one semaphore count goes to one waiter only. A thread's state sits in a
 * shared ThreadState that both the handle and the running thread hold, so either one may end
 * first.
 */
#include "host/threads.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "host/error.h"

namespace host {

struct KernelObject {
  virtual ~KernelObject() = default;
  virtual std::uint32_t wait(std::uint32_t milliseconds) = 0;
};

namespace {

// Waits under `lock` until `ready()` holds or the time has passed.
template <class Ready>
std::uint32_t waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                        std::uint32_t milliseconds, Ready ready) {
  // The predicate form rechecks ready() after every wake-up, so a spurious wake-up never reports
  // the object as signalled.
  if (milliseconds == infinite) {
    changed.wait(lock, ready);
    return waitObject0;
  }
  // wait_for answers the last value of ready(), so a signal that comes just as the time runs out
  // still counts as waitObject0.
  return changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready) ? waitObject0 : waitTimeout;
}

struct EventObject : KernelObject {
  EventObject(bool manualReset, bool set) : manualReset(manualReset), set(set) {}

  std::uint32_t wait(std::uint32_t milliseconds) override {
    std::unique_lock lock(mutex);
    std::uint32_t result = waitUntil(lock, changed, milliseconds, [this] { return set; });
    // Cleared under the same lock as the check. Of several waiters woken by setEvent, only the
    // first to get the mutex back sees set as true.
    if (result == waitObject0 && !manualReset) set = false;
    return result;
  }

  std::mutex mutex;
  std::condition_variable changed;
  const bool manualReset;
  bool set;
};

struct SemaphoreObject : KernelObject {
  SemaphoreObject(std::int32_t count, std::int32_t maximum) : count(count), maximum(maximum) {}

  std::uint32_t wait(std::uint32_t milliseconds) override {
    std::unique_lock lock(mutex);
    std::uint32_t result = waitUntil(lock, changed, milliseconds, [this] { return count > 0; });
    if (result == waitObject0) --count;
    return result;
  }

  std::mutex mutex;
  std::condition_variable changed;
  std::int32_t count;
  const std::int32_t maximum;
};

// What a thread shares with its handle; the thread keeps it alive until it has ended.
struct ThreadState {
  std::mutex mutex;
  std::condition_variable changed;
  std::uint32_t id = 0;
  bool ended = false;
};

struct ThreadObject : KernelObject {
  ~ThreadObject() override {
    bool ended;
    {
      std::lock_guard lock(state->mutex);
      ended = state->ended;
    }
    // An ended thread is joined at once; a running one goes on without its handle.
    if (ended) {
      // ended is set just before the thread function returns, so join only waits for those last
      // steps.
      thread.join();
    } else {
      // Detaching keeps the std::thread destructor from ending the process. The running thread
      // still holds state through its own shared_ptr.
      thread.detach();
    }
  }

  std::uint32_t wait(std::uint32_t milliseconds) override {
    std::unique_lock lock(state->mutex);
    return waitUntil(lock, state->changed, milliseconds, [this] { return state->ended; });
  }

  std::shared_ptr<ThreadState> state = std::make_shared<ThreadState>();
  std::thread thread;
};

template <class T>
T* objectOf(Handle handle) {
  // dynamic_cast rejects a handle of another kind and maps a null handle to null, so both cases
  // report InvalidHandle.
  T* object = dynamic_cast<T*>(handle);
  if (object == nullptr) setLastError(error::InvalidHandle);
  return object;
}

}  // namespace

Handle createEvent(bool manualReset, bool initiallySet) { return new EventObject(manualReset, initiallySet); }

bool setEvent(Handle event) {
  EventObject* object = objectOf<EventObject>(event);
  if (object == nullptr) return false;
  std::lock_guard lock(object->mutex);
  object->set = true;
  object->changed.notify_all();
  return true;
}

bool resetEvent(Handle event) {
  EventObject* object = objectOf<EventObject>(event);
  if (object == nullptr) return false;
  std::lock_guard lock(object->mutex);
  object->set = false;
  return true;
}

Handle createSemaphore(std::int32_t initialCount, std::int32_t maximumCount) {
  if (initialCount < 0 || maximumCount < 1 || initialCount > maximumCount) {
    setLastError(error::InvalidParameter);
    return nullptr;
  }
  return new SemaphoreObject(initialCount, maximumCount);
}

bool releaseSemaphore(Handle semaphore, std::int32_t releaseCount, std::int32_t* previousCount) {
  SemaphoreObject* object = objectOf<SemaphoreObject>(semaphore);
  if (object == nullptr) return false;
  std::lock_guard lock(object->mutex);
  // Example: with maximum 5 and count 3, a release of 1 or 2 succeeds. A release of 3, or of less
  // than 1, fails with TooManyPosts and leaves the count at 3.
  if (releaseCount < 1 || releaseCount > object->maximum - object->count) {
    setLastError(error::TooManyPosts);
    return false;
  }
  if (previousCount != nullptr) *previousCount = object->count;
  object->count += releaseCount;
  object->changed.notify_all();
  return true;
}

Handle createThread(ThreadStart start, void* parameter, std::uint32_t& threadId) {
  auto object = std::make_unique<ThreadObject>();
  std::shared_ptr<ThreadState> state = object->state;
  try {
    object->thread = std::thread([state, start, parameter] {
      {
        std::lock_guard lock(state->mutex);
        // gettid is nonzero for every thread, so id != 0 shows that the thread has started.
        state->id = static_cast<std::uint32_t>(::gettid());
        state->changed.notify_all();
      }
      start(parameter);
      std::lock_guard lock(state->mutex);
      state->ended = true;
      state->changed.notify_all();
    });
  } catch (const std::system_error&) {
    // std::thread reports a thread that cannot be started by throwing std::system_error.
    setLastError(error::NotEnoughMemory);
    return nullptr;
  }
  // The id is the kernel's, known only once the thread runs.
  std::unique_lock lock(state->mutex);
  // Blocks until the new thread has stored its id, so threadId is always filled when a handle is
  // returned.
  state->changed.wait(lock, [&state] { return state->id != 0; });
  threadId = state->id;
  // Ownership passes to the caller as the handle; closeHandle deletes it.
  return object.release();
}

std::uint32_t waitForSingleObject(Handle object, std::uint32_t milliseconds) {
  if (object == nullptr) {
    setLastError(error::InvalidHandle);
    return waitFailed;
  }
  return object->wait(milliseconds);
}

bool closeHandle(Handle object) {
  if (object == nullptr) {
    setLastError(error::InvalidHandle);
    return false;
  }
  delete object;
  return true;
}

std::uint32_t getCurrentThreadId() { return static_cast<std::uint32_t>(::gettid()); }

}  // namespace host
