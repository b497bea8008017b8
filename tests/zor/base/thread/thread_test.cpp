/*
 * Tests Thread, the step loop behind it, and EventPostThread. Worker supplies a step whose outcome
 * on each call is taken from its plan, five hooks that record their names, and events that let the
 * test meet the step thread at known points. The Threads fixture installs a LogCapture handler, so
 * items logged on worker threads can be checked after the thread ends, and removes the handler and
 * the fatal hook after each test. EventPostThread runs in a fresh process for each scenario,
 * because its instance is process-wide. ProbeItem records to a Probe the order in which items run
 * and are deleted, and which thread ran them.
 */
#include "zor/base/thread/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/freshprocess.h"
#include "zor/base/records.h"
#include "zor/base/memory/weakpointer.h"
#include "zor/log.h"
#include "zor/records.h"

namespace zor::base {
namespace {

using Event = os::ManualResetEvent;

// Keeps a clone of every item written, from any thread.
class LogCapture : public LogHandler {
 public:
  explicit LogCapture(std::vector<std::unique_ptr<LogItemBase>>& items, std::mutex& mutex)
      : items_(items), mutex_(mutex) {}
  // Items may arrive on a worker thread, so every push is guarded by the mutex shared with the
  // fixture; a clone is stored because only a reference is passed in.
  void handle(const LogItemBase& item) override {
    std::lock_guard lock(mutex_);
    items_.push_back(cloneAs<LogItemBase>(item));
  }

 private:
  std::vector<std::unique_ptr<LogItemBase>>& items_;
  std::mutex& mutex_;
};

class RecordingFatalHook : public FatalErrorHook {
 public:
  RecordingFatalHook(std::optional<FatalException>& exception, WString& name) : exception_(exception), name_(name) {}
  // Stores into the test's own variables; the test reads them only after the thread has ended.
  void handleFatalError(const FatalException& exception, const WString& threadName) override {
    exception_ = exception;
    name_ = threadName;
  }

 private:
  std::optional<FatalException>& exception_;
  WString& name_;
};

class Threads : public testing::Test {
 protected:
  void SetUp() override { Log::setHandler(std::make_unique<LogCapture>(items_, mutex_)); }
  void TearDown() override {
    // Clearing both after each test keeps the handler from outliving this fixture's members and
    // the hook from outliving the locals of a finished test.
    Log::setHandler(nullptr);
    setFatalErrorHook(nullptr);
  }

  // The written items, taken once the writing thread has finished.
  std::vector<std::unique_ptr<LogItemBase>> takeItems() {
    std::lock_guard lock(mutex_);
    // Only the lock is taken here, so the caller must first wait for the writing thread, or items
    // may still arrive afterwards.
    return std::move(items_);
  }

  // An "Exception in thread." item of the run loop at `line`.
  static void expectRunItem(const LogItemBase& item, std::int32_t line) {
    // Fields shared by every item the run loop logs when a cycle ends by an exception.
    EXPECT_EQ(item.getReason(), &MSG_ExceptionInThread);
    EXPECT_EQ(item.getReasonText(), u"\uE000Exception in thread.");
    EXPECT_EQ(item.getReason()->number, 198);
    EXPECT_EQ(item.getFunction(), &FNC_run);
    EXPECT_EQ(item.getClass(), &CLS_ThreadImp);
    EXPECT_EQ(item.getCompany(), company::Torvel);
    EXPECT_EQ(item.getType(), logtype::DeveloperOnly);
    EXPECT_STREQ(item.getFile(), "base/threadimp");
    // The expected line depends on how the cycle ended: cancellations and framework exceptions
    // share one value, fatal exceptions have another and foreign exceptions a third.
    EXPECT_EQ(item.getLine(), line);
  }

  std::vector<std::unique_ptr<LogItemBase>> items_;
  std::mutex mutex_;
};

template <class Target>
ThreadImp::Runnable hook(Target* target, bool (Target::*method)()) {
  // Wraps the member function in an owning FunctorWrapper0, so the Runnable handle takes the
  // wrapper and, through it, the functor.
  return ThreadImp::Runnable(new FunctorWrapper0(new Functor0<Target, bool>(target, method)));
}

// A worker whose step and hooks tell the test what happens; the step runs `plan` per call.
struct Worker {
  enum class Act { Continue, Stop, Hold, Throw, ThrowFatal, ThrowForeign };

  bool step() {
    Act act;
    {
      std::lock_guard lock(mutex);
      // An empty plan means Continue, so a step with no plan never stops by itself; plan
      // {Continue, Stop} gives two steps, and the second returns false.
      act = plan.empty() ? Act::Continue : plan.front();
      if (!plan.empty()) plan.erase(plan.begin());
      ++steps;
      stepThread = host::getCurrentThreadId();
      mainThreadInStep = Thread::isMainThread();
    }
    // stepped is set only after the lock is released, so a test woken by it sees steps and the
    // thread fields already updated.
    stepped.set();
    switch (act) {
      case Act::Continue:
        return true;
      case Act::Stop:
        return false;
      case Act::Hold:
        // Hold blocks the step until the test sets proceed, which gives the test time to ask for a
        // cancel or a pause during a step; reset re-arms the manual-reset event for the next Hold.
        proceed.wait();
        proceed.reset();
        return true;
      case Act::Throw:
        // The three throwing cases leave the step by an exception, so none of them falls into the
        // next case.
        raise(MSG_CanNotConvert, FNC_getValidBody, CLS_SmartPointer, "somewhere", 7);
      case Act::ThrowFatal:
        raiseFatal(MSG_SmartPointerNotValid, FNC_getValidBody, CLS_SmartPointer, "base/smartpointer", 240);
      case Act::ThrowForeign:
        throw std::out_of_range("not ours");
    }
    return false;
  }

  bool onStart() { return note("start"); }
  bool onPause() {
    note("pause");
    // Setting pausedAtCheckpoint tells the test that the thread is inside its pause hook, and so
    // is held at a checkpoint.
    pausedAtCheckpoint.set();
    return true;
  }
  bool onCancelled() { return note("cancelled"); }
  bool onFailed() { return note("failed"); }
  bool onFinish() { return note("finish"); }

  bool note(const std::string& what) {
    std::lock_guard lock(mutex);
    calls.push_back(what);
    return true;
  }
  std::vector<std::string> takeCalls() {
    std::lock_guard lock(mutex);
    return std::move(calls);
  }
  int stepCount() {
    std::lock_guard lock(mutex);
    return steps;
  }

  // A thread of this worker with all five hooks set.
  std::unique_ptr<Thread> makeThread(const WString& name = u"worker") {
    // The step and all five hooks refer to this worker, so the worker must outlive the thread.
    auto thread = std::make_unique<Thread>(this, &Worker::step, name);
    ThreadImp* body = thread->getValidBody();
    body->setStartHook(hook(this, &Worker::onStart));
    body->setPauseHook(hook(this, &Worker::onPause));
    body->setCancelledHook(hook(this, &Worker::onCancelled));
    body->setFailedHook(hook(this, &Worker::onFailed));
    body->setFinishHook(hook(this, &Worker::onFinish));
    return thread;
  }

  std::mutex mutex;
  std::vector<Act> plan;
  std::vector<std::string> calls;
  int steps = 0;
  std::uint32_t stepThread = 0;
  // Starts as true, so if no step ever runs, the check that the step ran off the main thread
  // fails.
  bool mainThreadInStep = true;
  Event stepped;
  Event proceed;
  Event pausedAtCheckpoint;
};

using Act = Worker::Act;
using Calls = std::vector<std::string>;

TEST_F(Threads, OneShotThreadRunsItsStepUntilItReturnsFalseAndEnds) {
  Worker worker;
  worker.plan = {Act::Continue, Act::Continue, Act::Stop};
  std::unique_ptr<Thread> thread = worker.makeThread();
  EXPECT_FALSE(thread->isStarted());
  // Before start there is no thread, so waitFor(0) reports it finished at once and wait returns
  // immediately.
  EXPECT_TRUE(thread->waitFor(0));  // no thread yet
  thread->wait();

  // start(false) runs one cycle: the start hook, then steps until one returns false, then the
  // finish hook; plan {Continue, Continue, Stop} gives 3 steps.
  thread->start(false);
  thread->wait();
  EXPECT_TRUE(thread->waitFor(0));
  EXPECT_FALSE(thread->isStarted());
  EXPECT_EQ(worker.stepCount(), 3);
  EXPECT_EQ(worker.takeCalls(), (Calls{"start", "finish"}));
  EXPECT_NE(worker.stepThread, host::getCurrentThreadId());
  EXPECT_FALSE(worker.mainThreadInStep);
  EXPECT_TRUE(Thread::isMainThread());

  Exception pending = thread->getPending();
  EXPECT_EQ(pending.getReason(), &MSG_NoException);
  EXPECT_EQ(pending.getReasonText(), u"No exception.");
  EXPECT_EQ(pending.getFunction(), &FNC_ThreadImp);
  EXPECT_STREQ(pending.getClass()->name, "CLS_TreadFunctor");
  EXPECT_EQ(pending.getType(), logtype::Jump);
  EXPECT_EQ(pending.getFile(), nullptr);
  EXPECT_EQ(pending.getLine(), 0);
  EXPECT_TRUE(takeItems().empty());

  // A one-shot thread is started once: a second start creates no new thread.
  thread->start(false);
  EXPECT_TRUE(thread->waitFor(0));
  EXPECT_EQ(worker.stepCount(), 3);
}

TEST_F(Threads, KeepRunningThreadGoesIdleAfterACycleAndRunsTheNextOnStart) {
  Worker worker;
  worker.plan = {Act::Continue, Act::Stop, Act::Stop};
  std::unique_ptr<Thread> thread = worker.makeThread();
  // start(true) keeps the thread after its cycle, idle, and isStarted stays true. The first cycle
  // uses Continue and Stop and the next start uses the last Stop, so the step count goes from 2 to
  // 3.
  thread->start(true);
  thread->wait();
  EXPECT_TRUE(thread->isStarted());
  EXPECT_EQ(worker.stepCount(), 2);
  EXPECT_EQ(worker.takeCalls(), (Calls{"start", "finish"}));

  thread->start(true);
  thread->wait();
  EXPECT_EQ(worker.stepCount(), 3);
  EXPECT_EQ(worker.takeCalls(), (Calls{"start", "finish"}));
  EXPECT_TRUE(thread->isStarted());
  // Destroying an idle thread ends it without starting a cycle, so no more hooks run.
  thread.reset();  // ends the idle thread
  EXPECT_TRUE(worker.takeCalls().empty());
}

TEST_F(Threads, CancelledAtTheNextCheckpoint) {
  for (bool keepRunning : {false, true}) {
    SCOPED_TRACE(keepRunning ? "keep running" : "one shot");
    Worker worker;
    worker.plan = {Act::Hold};
    std::unique_ptr<Thread> thread = worker.makeThread();
    thread->start(keepRunning);
    // The test waits until the step runs, so the cancel request arrives during the cycle; the
    // thread sees it at the next checkpoint, after the held step goes on.
    worker.stepped.wait();
    thread->setCancel(true);
    worker.proceed.set();
    thread->wait();

    EXPECT_EQ(worker.stepCount(), 1);
    // A cancelled cycle calls the cancelled hook instead of finish, and no second step runs.
    EXPECT_EQ(worker.takeCalls(), (Calls{"start", "cancelled"}));
    EXPECT_EQ(thread->isStarted(), keepRunning);
    Exception pending = thread->getPending();
    EXPECT_EQ(pending.getReason(), &MSG_ThreadCancellation);
    EXPECT_EQ(pending.getReasonText(), u"\uE000Thread Cancellation.");
    EXPECT_EQ(pending.getFunction(), &FNC_serviceCancellation);
    EXPECT_EQ(pending.getClass(), &CLS_TreadFunctor);
    EXPECT_EQ(pending.getType(), logtype::Jump);
    EXPECT_EQ(pending.getCompany(), company::Torvel);

    std::vector<std::unique_ptr<LogItemBase>> items = takeItems();
    ASSERT_EQ(items.size(), 1u);
    // The cancellation is carried as an exception: the run loop logs it as the cause of one item
    // and keeps it as the pending exception.
    expectRunItem(*items[0], 80);
    ASSERT_NE(items[0]->getCause(), nullptr);
    EXPECT_EQ(items[0]->getCause()->getReason(), &MSG_ThreadCancellation);

    if (keepRunning) {
      // The request stays until it is withdrawn.
      thread->setCancel(false);
      worker.plan = {Act::Stop};
      // With the request withdrawn, the next cycle runs normally: one more step, then start and
      // finish.
      thread->start(true);
      thread->wait();
      EXPECT_EQ(worker.stepCount(), 2);
      EXPECT_EQ(worker.takeCalls(), (Calls{"start", "finish"}));
    }
  }
}

TEST_F(Threads, CheckpointHoldsAPausedThreadUntilResumed) {
  Worker worker;
  worker.plan = {Act::Hold, Act::Stop};
  std::unique_ptr<Thread> thread = worker.makeThread();
  thread->start(false);
  worker.stepped.wait();
  // The pause is asked for during the held step; the thread stops at the next checkpoint, where
  // the pause hook runs.
  thread->pause();
  worker.proceed.set();
  worker.pausedAtCheckpoint.wait();
  EXPECT_EQ(worker.stepCount(), 1);
  // Held at the checkpoint, the thread has not finished and no second step has run.
  EXPECT_FALSE(thread->waitFor(0));

  thread->resume();
  thread->wait();
  EXPECT_EQ(worker.stepCount(), 2);
  EXPECT_EQ(worker.takeCalls(), (Calls{"start", "pause", "finish"}));
}

TEST_F(Threads, FrameworkExceptionOfAStepIsLoggedAndKept) {
  for (bool keepRunning : {false, true}) {
    SCOPED_TRACE(keepRunning ? "keep running" : "one shot");
    Worker worker;
    worker.plan = {Act::Continue, Act::Throw};
    std::unique_ptr<Thread> thread = worker.makeThread();
    thread->start(keepRunning);
    thread->wait();
    // A framework exception from the step calls the failed hook instead of finish, is logged once,
    // and stays pending with its own reason and line.
    EXPECT_EQ(worker.takeCalls(), (Calls{"start", "failed"}));
    EXPECT_EQ(thread->isStarted(), keepRunning);
    Exception pending = thread->getPending();
    EXPECT_EQ(pending.getReason(), &MSG_CanNotConvert);
    EXPECT_EQ(pending.getLine(), 7);

    std::vector<std::unique_ptr<LogItemBase>> items = takeItems();
    ASSERT_EQ(items.size(), 1u);
    expectRunItem(*items[0], 80);
    ASSERT_NE(items[0]->getCause(), nullptr);
    EXPECT_EQ(items[0]->getCause()->getReason(), &MSG_CanNotConvert);

    // A keep-running thread lives on; a one-shot thread has ended.
    worker.plan = {Act::Stop};
    // For the one-shot thread this start does nothing and the count stays at 2; the keep-running
    // thread runs the Stop step, which gives 3.
    thread->start(keepRunning);
    thread->wait();
    EXPECT_EQ(worker.stepCount(), keepRunning ? 3 : 2);
  }
}

TEST_F(Threads, FatalExceptionEndsTheThreadAndReachesTheHook) {
  std::optional<FatalException> reported;
  WString reportedName;
  // One hook serves both runs of the loop; TearDown removes it.
  setFatalErrorHook(std::make_unique<RecordingFatalHook>(reported, reportedName));
  for (bool keepRunning : {false, true}) {
    SCOPED_TRACE(keepRunning ? "keep running" : "one shot");
    reported.reset();
    Worker worker;
    worker.plan = {Act::ThrowFatal};
    std::unique_ptr<Thread> thread = worker.makeThread(u"Fatal");
    thread->start(keepRunning);
    thread->wait();
    // In both modes, after a fatal exception the thread still reports started and nothing is
    // pending; the exception goes to the hook instead.
    EXPECT_TRUE(thread->isStarted());
    EXPECT_EQ(thread->getPending().getReason(), &MSG_NoException);
    thread.reset();  // the hook runs after the thread went idle: wait for its end
    // A fatal exception calls neither the failed hook nor the finish hook.
    EXPECT_EQ(worker.takeCalls(), (Calls{"start"}));
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(reported->getReason(), &MSG_SmartPointerNotValid);
    // The hook is given the name that was passed to makeThread.
    EXPECT_EQ(reportedName, u"Fatal");

    std::vector<std::unique_ptr<LogItemBase>> items = takeItems();
    ASSERT_EQ(items.size(), 1u);
    expectRunItem(*items[0], 90);
    ASSERT_NE(items[0]->getCause(), nullptr);
    EXPECT_EQ(items[0]->getCause()->getReason(), &MSG_SmartPointerNotValid);
  }
}

TEST_F(Threads, ForeignExceptionEndsOnlyTheThreadWithALogEntry) {
  for (bool keepRunning : {false, true}) {
    SCOPED_TRACE(keepRunning ? "keep running" : "one shot");
    Worker worker;
    worker.plan = {Act::ThrowForeign};
    std::unique_ptr<Thread> thread = worker.makeThread();
    thread->start(keepRunning);
    thread->wait();
    // An exception of a foreign type also calls neither the failed hook nor the finish hook.
    EXPECT_EQ(worker.takeCalls(), (Calls{"start"}));

    std::vector<std::unique_ptr<LogItemBase>> items = takeItems();
    ASSERT_EQ(items.size(), 1u);
    expectRunItem(*items[0], 99);
    // The item for a foreign exception has no cause attached.
    EXPECT_EQ(items[0]->getCause(), nullptr);

    // Even in keep-running mode the thread has ended, after a single step.
    EXPECT_TRUE(thread->waitFor(0));
    EXPECT_EQ(worker.stepCount(), 1);
  }
}

TEST_F(Threads, DestroyedWhileItsCycleRunsCancelsAndWaitsForTheThread) {
  Worker worker;  // outlives the thread; the step never returns false by itself
  std::unique_ptr<Thread> thread = worker.makeThread();
  thread->start(false);
  worker.stepped.wait();
  // Destroying the last handle while the step loops asks for a cancel and waits for the thread to
  // end, so the counts read below are final.
  thread.reset();
  // The thread has ended: no step runs any more and the cycle ended cancelled.
  int steps = worker.stepCount();
  EXPECT_EQ(worker.takeCalls(), (Calls{"start", "cancelled"}));
  // The count does not move afterwards, which shows that no step runs any more.
  EXPECT_EQ(worker.stepCount(), steps);
}

TEST_F(Threads, DestroyedWhilePausedAtACheckpoint) {
  Worker worker;
  worker.plan = {Act::Hold};
  std::unique_ptr<Thread> thread = worker.makeThread();
  thread->start(true);
  worker.stepped.wait();
  thread->pause();
  worker.proceed.set();
  worker.pausedAtCheckpoint.wait();
  // Destroying the thread while it is held at a pause checkpoint also cancels it: the cancelled
  // hook follows the pause hook and no second step runs.
  thread.reset();
  EXPECT_EQ(worker.takeCalls(), (Calls{"start", "pause", "cancelled"}));
  EXPECT_EQ(worker.stepCount(), 1);
}

TEST_F(Threads, ACopyKeepsTheBodyAlive) {
  Worker worker;
  worker.plan = {Act::Hold, Act::Stop};
  auto thread = std::make_unique<Thread>(&worker, &Worker::step, u"copy");
  // The copy shares the body with thread, so either handle keeps the body and its running cycle.
  Thread copy(*thread);
  thread->start(false);
  worker.stepped.wait();
  thread.reset();  // not the last handle: the cycle goes on
  worker.proceed.set();
  // The copy can still be waited on after the first handle is gone; the step after Hold is Stop,
  // so there are 2 steps in all.
  copy.wait();
  EXPECT_EQ(worker.stepCount(), 2);
}

// Owns the only handle to its thread and lets it go inside the thread's own step.
struct SelfReleasing {
  bool step() {
    // This destroys the Thread from inside its own step; the test completes only if this reset
    // returns while running on that thread.
    thread.reset();
    released.set();
    return true;
  }
  std::unique_ptr<Thread> thread;
  Event released;
};

TEST_F(Threads, StepMayReleaseTheLastHandleToItsOwnThread) {
  SelfReleasing owner;
  owner.thread = std::make_unique<Thread>(&owner, &SelfReleasing::step, u"self");
  owner.thread->start(true);
  owner.released.wait();
  // released is set after the reset, so by now the handle is null.
  EXPECT_EQ(owner.thread, nullptr);
}

TEST(ThreadMain, IsMainThreadOnlyOnTheThreadOfStaticInitialisation) {
  EXPECT_TRUE(Thread::isMainThread());
  bool onWorker = true;
  // A thread made here, after static initialisation, is not the main thread.
  std::thread other([&onWorker] { onWorker = Thread::isMainThread(); });
  other.join();
  EXPECT_FALSE(onWorker);
}

// An item that notes its work and its deletion.
struct Probe {
  std::mutex mutex;
  std::vector<std::string> events;
  // These fields are overwritten by each item as it runs, so they describe the last one.
  std::uint32_t workerId = 0;
  bool workerIsMain = true;
  void add(const std::string& event) {
    std::lock_guard lock(mutex);
    events.push_back(event);
  }
  std::vector<std::string> take() {
    std::lock_guard lock(mutex);
    return std::move(events);
  }
};

class ProbeItem : public EventPostThread::Item {
 public:
  enum class Act { Note, Hold, Throw, ThrowStandard };
  ProbeItem(Probe& probe, std::string name, Act act = Act::Note, Event* proceed = nullptr)
      : probe_(probe), name_(std::move(name)), act_(act), proceed_(proceed) {}
  // The "~name" entry shows when the post thread deleted the item, compared with the other items.
  ~ProbeItem() override { probe_.add("~" + name_); }
  void execute() override {
    {
      std::lock_guard lock(probe_.mutex);
      probe_.events.push_back(name_);
      probe_.workerId = host::getCurrentThreadId();
      probe_.workerIsMain = Thread::isMainThread();
    }
    switch (act_) {
      case Act::Note:
        break;
      case Act::Hold:
        // Hold keeps the post thread inside this item until proceed is set, so later items queue
        // behind it; Hold needs a non-null proceed.
        proceed_->wait();
        break;
      case Act::Throw:
        // Both throwing cases leave execute by an exception, so the test can see how the post
        // thread handles each kind.
        raise(MSG_CanNotConvert, FNC_getValidBody, CLS_SmartPointer, "item", 3);
      case Act::ThrowStandard:
        throw std::length_error("standard");
    }
  }

 private:
  Probe& probe_;
  std::string name_;
  Act act_;
  Event* proceed_;
};

using Events = std::vector<std::string>;

// The life of the event post thread is process-wide: a user left by an earlier test in the same
// process (a static sender, say) would keep it alive. These scenarios run in a fresh process.
using test::inFreshProcess;

void firstUserToLast() {
  Probe probe;
  // While any user holds the instance, getInstance returns that same instance to each caller.
  SmartPointer<EventPostThread> first = EventPostThread::getInstance();
  SmartPointer<EventPostThread> second = EventPostThread::getInstance();
  ASSERT_TRUE(first.isValid());
  EXPECT_EQ(first.getBody(), second.getBody());
  // The weak pointer watches the instance without keeping it alive, so the test can see when it is
  // freed.
  WeakPointer<EventPostThread> weak(first.getBody());

  Event held;
  first->post(std::make_unique<ProbeItem>(probe, "a", ProbeItem::Act::Hold, &held));
  first->post(std::make_unique<ProbeItem>(probe, "b"));
  // One of the two users is released, and the instance stays alive because of the other.
  first.release();
  EXPECT_TRUE(weak.lock().isValid());
  held.set();

  // The last release stops the thread after the posted items and frees everything.
  second.release();
  // The last release returns only after both queued items ran; each item is deleted right after it
  // runs, in posting order.
  EXPECT_FALSE(weak.lock().isValid());
  EXPECT_EQ(probe.take(), (Events{"a", "~a", "b", "~b"}));
  EXPECT_NE(probe.workerId, host::getCurrentThreadId());
  EXPECT_FALSE(probe.workerIsMain);

  // The next user gets a new one with a running thread.
  SmartPointer<EventPostThread> next = EventPostThread::getInstance();
  // After the old instance is gone, getInstance builds a new one with a running thread.
  next->post(std::make_unique<ProbeItem>(probe, "c"));
  next.release();
  EXPECT_EQ(probe.take(), (Events{"c", "~c"}));
}

void itemTakenWhenTheStopIsSeen() {
  Probe probe;
  Event held;
  SmartPointer<EventPostThread> user = EventPostThread::getInstance();
  // The link outlives the body, so the test can poll whether the instance is already being
  // stopped.
  SmartPointer<EventPostThread::WeakLinkType> link(user->getLink());
  user->post(std::make_unique<ProbeItem>(probe, "held", ProbeItem::Act::Hold, &held));
  user->post(std::make_unique<ProbeItem>(probe, "last"));
  // The stop is requested while the first item runs, so the second one is taken in the call that
  // sees it.
  std::thread releaser([&user] { user.release(); });
  while (link->isBodyAlive()) std::this_thread::yield();
  // By the time the link reports the body gone, the stop has been asked for while "held" is still
  // running; only then is "held" allowed to go on.
  held.set();
  releaser.join();
  // "last" was queued before the stop, and it is still run and deleted.
  EXPECT_EQ(probe.take(), (Events{"held", "~held", "last", "~last"}));
}

TEST(EventPostThread, StartsWithItsFirstUserAndEndsWithTheLast) { inFreshProcess(&firstUserToLast); }

TEST(EventPostThread, ItemTakenWhenTheStopIsSeenIsRunAndDeleted) { inFreshProcess(&itemTakenWhenTheStopIsSeen); }

// Sets an event when it runs: every item posted before it has run.
class Marker : public EventPostThread::Item {
 public:
  explicit Marker(Event& reached) : reached_(reached) {}
  // Items run in posting order, so once this is set every item posted before it has finished.
  void execute() override { reached_.set(); }

 private:
  Event& reached_;
};

void exceptionsOfItems() {
  Probe probe;
  SmartPointer<EventPostThread> user = EventPostThread::getInstance();
  EXPECT_EQ(user->getPending(), nullptr);

  Event afterZor;
  user->post(std::make_unique<ProbeItem>(probe, "zor", ProbeItem::Act::Throw));
  user->post(std::make_unique<Marker>(afterZor));
  afterZor.wait();
  // A framework exception from an item is kept as pending with its own reason and line, and the
  // thread goes on to run the marker.
  std::unique_ptr<Exception> pending = user->getPending();
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->getReason(), &MSG_CanNotConvert);
  EXPECT_EQ(pending->getLine(), 3);

  Event afterStandard;
  user->post(std::make_unique<ProbeItem>(probe, "std", ProbeItem::Act::ThrowStandard));
  user->post(std::make_unique<Marker>(afterStandard));
  afterStandard.wait();
  pending = user->getPending();
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->getReason(), &MSG_Unknown);
  EXPECT_EQ(pending->getReasonText(), u"\uE000Unknown.");
  EXPECT_EQ(pending->getFunction(), &FNC_threadFunction);
  EXPECT_EQ(pending->getClass(), &CLS_EventPostThread);
  EXPECT_EQ(pending->getType(), logtype::Error);
  EXPECT_EQ(pending->getCompany(), company::Torvel);
  EXPECT_EQ(pending->getFile(), nullptr);
  EXPECT_EQ(pending->getLine(), 0);

  user->post(std::make_unique<ProbeItem>(probe, "after"));
  user.release();
  // Every item, including the ones that threw, ran and was deleted in order, and the item posted
  // after them ran too.
  EXPECT_EQ(probe.take(), (Events{"zor", "~zor", "std", "~std", "after", "~after"}));
}

}  // namespace
TEST(EventPostThread, ExceptionsOfItemsAreKeptAndTheThreadGoesOn) { inFreshProcess(&exceptionsOfItems); }

}  // namespace zor::base
