// Framework threads, the main-thread test and the process-wide event post thread.
#pragma once

#include <deque>
#include <memory>

#include "zor/base/memory/smartpointer.h"
#include "zor/base/memory/smartweakbody.h"
#include "zor/base/thread/threadimp.h"

namespace zor::base {

// A handle to a thread body whose step is a member function of `target`.
class Thread : public SmartHandle<ThreadImp> {
 public:
  template <class Target>
  Thread(Target* target, bool (Target::*step)(), WString name)
      : SmartHandle<ThreadImp>(new ThreadImp(
            ThreadImp::Runnable(new FunctorWrapper0(new Functor0<Target, bool>(target, step))), std::move(name))) {}
  Thread(const Thread&) = default;
  Thread& operator=(const Thread&) = default;
  virtual ~Thread();

  void start(bool keepRunning) { getValidBody()->start(keepRunning); }
  bool isStarted() const { return getValidBody()->isStarted(); }
  void wait() { getValidBody()->wait(); }
  bool waitFor(std::uint32_t milliseconds) { return getValidBody()->waitFor(milliseconds); }
  void setCancel(bool cancel) { getValidBody()->setCancel(cancel); }
  void pause() { getValidBody()->pause(); }
  void resume() { getValidBody()->resume(); }
  void serviceCancellation() { getValidBody()->serviceCancellation(); }
  void checkpoint() { getValidBody()->checkpoint(); }
  Exception getPending() const { return getValidBody()->getPending(); }

  // Whether the calling thread is the one that ran the static initialisation.
  static bool isMainThread();
};

// One worker shared by all event supports, living from the first getInstance to the release of the
// last pointer to it. It runs the items posted to it in their order.
class EventPostThread : public SmartWeakBodyTmpl<Mutex> {
 public:
  class Item {
   public:
    virtual ~Item();
    virtual void execute() = 0;
  };

  static SmartPointer<EventPostThread> getInstance();

  EventPostThread(const EventPostThread&) = delete;
  EventPostThread& operator=(const EventPostThread&) = delete;
  // Stops the thread after the items already posted and waits for its end.
  ~EventPostThread() override;

  void post(std::unique_ptr<Item> item);
  // A copy of the last exception of an item, or null.
  std::unique_ptr<Exception> getPending() const;

 private:
  struct PostQueue {
    bool stop = false;
    Mutex mutex;
    os::Semaphore semaphore;
    std::deque<std::unique_ptr<Item>> items;
  };

  EventPostThread();
  bool threadFunction();
  void execute(Item& item);

  std::unique_ptr<Exception> pending_;
  std::unique_ptr<Thread> thread_;
  std::unique_ptr<PostQueue> queue_;
};

}  // namespace zor::base
