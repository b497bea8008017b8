/*
 * Records the main thread during static initialisation and runs the shared event post thread.
 * Posted items go into a mutex-guarded queue whose semaphore counts them. The worker takes one
 * item per step and runs them in posting order. getInstance hands out the live instance through a
 * weak pointer, so a new worker is created after the last strong pointer is released. An item's
 * exception becomes the pending one instead of ending the worker.
 */
#include "zor/base/thread/thread.h"

#include <exception>

#include "host/threads.h"
#include "zor/base/records.h"
#include "zor/base/memory/weakpointer.h"

namespace zor::base {

namespace {

// The id of the thread that runs the static initialisation.
std::uint32_t mainThreadId = 0;
// The comma expression stores the current thread's id while this constant is initialised.
[[maybe_unused]] const bool mainThreadRecorded = (mainThreadId = host::getCurrentThreadId(), true);

}  // namespace

Thread::~Thread() = default;

bool Thread::isMainThread() {
  // Zero means the recording above has not run yet.
  if (mainThreadId == 0) raise(MSG_InternalError148, FNC_isMainThread, CLS_Thread, "base/thread", 20);
  return host::getCurrentThreadId() == mainThreadId;
}

EventPostThread::Item::~Item() = default;

SmartPointer<EventPostThread> EventPostThread::getInstance() {
  static Mutex section;
  static WeakPointer<EventPostThread> instance;
  MutexLocker locker(section);
  // The lock fails once the last strong pointer is gone. The mutex makes the check and the
  // creation one step, so two callers cannot create two workers.
  SmartPointer<EventPostThread> thread = instance.lock();
  if (!thread.isValid()) {
    thread = SmartPointer<EventPostThread>(new EventPostThread());
    instance = thread.getBody();
  }
  return thread;
}

EventPostThread::EventPostThread()
    : thread_(std::make_unique<Thread>(this, &EventPostThread::threadFunction, u"EventPost")),
      queue_(std::make_unique<PostQueue>()) {
  // The thread starts here rather than in the initialiser list because queue_ is declared after
  // thread_ and must exist before threadFunction runs.
  thread_->start(false);
}

EventPostThread::~EventPostThread() {
  {
    MutexLocker locker(queue_->mutex);
    queue_->stop = true;
    // The release wakes a worker that is waiting on an empty queue, so it can see the stop.
    queue_->semaphore.release();
  }
  // The queue is freed only after the worker has finished, since the worker keeps using it until
  // its last step.
  thread_->wait();
  queue_.reset();
  thread_.reset();
  pending_.reset();
}

void EventPostThread::post(std::unique_ptr<Item> item) {
  MutexLocker locker(queue_->mutex);
  queue_->items.push_back(std::move(item));
  queue_->semaphore.release();
}

std::unique_ptr<Exception> EventPostThread::getPending() const {
  MutexLocker locker(queue_->mutex);
  // Hands out a clone, so a later failing item cannot change the caller's copy.
  return pending_ != nullptr ? cloneAs<Exception>(*pending_) : nullptr;
}

bool EventPostThread::threadFunction() {
  queue_->semaphore.wait();
  std::unique_ptr<Item> item;
  {
    MutexLocker locker(queue_->mutex);
    if (!queue_->items.empty()) {
      item = std::move(queue_->items.front());
      queue_->items.pop_front();
    }
  }
  // An item taken in the call that sees the stop is run and deleted like any other.
  if (item != nullptr) {
    // The item runs outside the lock, so posts from other threads are not blocked while it runs.
    execute(*item);
    item.reset();
  }
  MutexLocker locker(queue_->mutex);
  // The worker keeps stepping until a stop is set and the queue is empty.
  return !(queue_->stop && queue_->items.empty());
}

void EventPostThread::execute(Item& item) {
  try {
    item.execute();
  } catch (const Exception& e) {
    // The clone is made before taking the lock. Each failure replaces the previous pending
    // exception.
    std::unique_ptr<Exception> copy = cloneAs<Exception>(e);
    MutexLocker locker(queue_->mutex);
    pending_ = std::move(copy);
  } catch (const std::exception&) {
    // A standard exception has no framework details, so it is kept as a generic unknown error.
    auto unknown = std::make_unique<Exception>(&MSG_Unknown, &FNC_threadFunction, &CLS_EventPostThread,
                                               company::Torvel, logtype::Error, nullptr, nullptr, nullptr, 0, false,
                                               WString());
    MutexLocker locker(queue_->mutex);
    pending_ = std::move(unknown);
  }
}

}  // namespace zor::base
