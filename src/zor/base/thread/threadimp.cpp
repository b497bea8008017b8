/*
 * Runs cycles of a step on one system thread. start creates the thread once and sets go_, and run
 * waits on go_ and calls runCycle until the thread ends. Each cycle runs the start hook, then the
 * step with a checkpoint before each call while it answers true, then the finish hook. The events
 * idle_, go_ and resume_ and the flags cancel_ and keepRunning_ are shared between the controlling
 * threads and the worker. Hooks and the handle are read under mutex_, so they can be replaced
 * while the thread runs.
 */
#include "zor/base/thread/threadimp.h"

#include <utility>

#include "zor/base/records.h"
#include "zor/log.h"
#include "zor/os/win32/crashhandler.h"

namespace zor::base {

namespace {

const char* const kFile = "base/threadimp";

// Constant-initialised, so the hook can be set at any time and is deleted after every dynamically
// initialised static.
FatalErrorHook* installedFatalErrorHook = nullptr;

// Its destructor runs during static destruction and deletes whatever hook is still installed.
struct FatalErrorHookReleaser {
  constexpr FatalErrorHookReleaser() = default;
  ~FatalErrorHookReleaser() { delete std::exchange(installedFatalErrorHook, nullptr); }
};
constinit FatalErrorHookReleaser fatalErrorHookReleaser;

void runHook(const ThreadImp::Runnable& hook) {
  if (hook.isValid()) hook->runIfValid();
}

}  // namespace

FatalErrorHook::~FatalErrorHook() = default;

// The new hook is in place before the old one is deleted; a null pointer only deletes the old one.
void setFatalErrorHook(std::unique_ptr<FatalErrorHook> hook) {
  delete std::exchange(installedFatalErrorHook, hook.release());
}

FatalErrorHook* getFatalErrorHook() { return installedFatalErrorHook; }

ThreadImp::ThreadImp(Runnable step, WString name)
    : pending_(&MSG_NoException, &FNC_ThreadImp, &CLS_TreadFunctor, company::Torvel, logtype::Jump, nullptr, nullptr,
               nullptr, 0, false, WString()),
      step_(std::move(step)),
      name_(std::move(name)) {
  // No cycle runs yet and nothing holds the thread, so neither wait nor checkpoint blocks.
  idle_.set();
  resume_.set();
}

ThreadImp::~ThreadImp() {
  // Nobody else holds this body now, so the handle no longer changes.
  host::Handle handle = threadHandle_;
  if (handle == nullptr) return;
  // Together these wake the worker wherever it waits: a checkpoint throws cancellation, a pause
  // returns through resume_, and go_ lets run see keepRunning_ false and leave.
  cancel_.set(true);
  keepRunning_.set(false);
  resume_.set();
  go_.set();
  if (host::getCurrentThreadId() == threadId_) {
    // Destroyed by its own step or hook: run returns without touching this object again.
    if (destroyedMarker_ != nullptr) *destroyedMarker_ = true;
  } else {
    // A running cycle stops at its next checkpoint; the thread uses this object until it ends.
    os::waitForObject(handle, os::infiniteWait);
  }
  os::removeThread(handle);
}

void ThreadImp::start(bool keepRunning) {
  MutexLocker locker(mutex_);
  if (threadHandle_ == nullptr) {
    threadHandle_ = os::createThread(*this, threadId_);
    // The new thread blocks in run until go_ is set below.
    go_.reset();
  }
  // Cleared before go_ is set, so a wait right after start cannot return before the cycle has run.
  idle_.reset();
  keepRunning_.set(keepRunning);
  go_.set();
  started_.set(true);
}

void ThreadImp::wait() {
  host::Handle handle = threadHandle();
  if (handle == nullptr) return;
  // With keepRunning the thread outlives the cycle, so the end of a cycle shows in idle_, not in
  // the thread handle.
  if (keepRunning_.get()) {
    idle_.wait();
  } else {
    os::waitForObject(handle, os::infiniteWait);
  }
}

bool ThreadImp::waitFor(std::uint32_t milliseconds) {
  host::Handle handle = threadHandle();
  if (handle == nullptr) return true;
  return keepRunning_.get() ? idle_.wait(milliseconds) : os::waitForObject(handle, milliseconds);
}

void ThreadImp::serviceCancellation() {
  if (!cancel_.get()) return;
  throw Exception(&MSG_ThreadCancellation, &FNC_serviceCancellation, &CLS_TreadFunctor, company::Torvel,
                  logtype::Jump, nullptr, nullptr, nullptr, 0, false, WString());
}

void ThreadImp::checkpoint() {
  serviceCancellation();
  // When not paused, the checkpoint returns at once and the pause hook does not run.
  if (resume_.isSet()) return;
  runHook(copyOf(pauseHook_));
  paused_.set();
  resume_.wait();
  paused_.reset();
  // Checked again because the destructor or setCancel may have requested cancellation while the
  // thread was held.
  serviceCancellation();
}

Exception ThreadImp::getPending() const {
  MutexLocker locker(mutex_);
  return pending_;
}

void ThreadImp::run() {
  // Installed before anything else; a failure to install leaves run with its exception.
  auto crashHandler = std::make_unique<os::CrashHandler>();
  bool destroyed = false;
  destroyedMarker_ = &destroyed;
  go_.wait();
  while (runCycle(destroyed)) {
    idle_.set();
    go_.wait();
    // Without keepRunning, runCycle left go_ set, so the wait above returned at once and the
    // thread ends after one cycle.
    if (!keepRunning_.get()) {
      started_.set(false);
      break;
    }
  }
  // The marker points into this stack frame, so it is cleared before returning unless the object
  // is already gone.
  if (!destroyed) destroyedMarker_ = nullptr;
}

bool ThreadImp::runCycle(const bool& destroyed) {
  try {
    // Only a keepRunning thread rearms go_, so its next cycle waits for another start.
    if (keepRunning_.get()) go_.reset();
    idle_.reset();
    runHook(copyOf(startHook_));
    if (destroyed) return false;
    Runnable step = copyOf(step_);
    bool again;
    do {
      checkpoint();
      // The local handle keeps the step alive should it destroy this object.
      again = step->run();
      if (destroyed) return false;
    } while (again);
    runHook(copyOf(finishHook_));
    return !destroyed;
  } catch (const Exception& e) {
    Log::writeItemWithContext(e, MSG_ExceptionInThread, FNC_run, CLS_ThreadImp, company::Torvel,
                              logtype::DeveloperOnly, nullptr, nullptr, kFile, 80, WString());
    if (destroyed) return false;
    {
      MutexLocker locker(mutex_);
      // Stored under the mutex so that getPending on another thread reads a complete exception.
      pending_ = e;
    }
    bool cancelled = e.matchesAny(&MSG_ThreadCancellation, nullptr, nullptr, nullptr, 0, 0);
    // The thread survives: run sets idle_ and waits for the next start.
    runHook(copyOf(cancelled ? cancelledHook_ : failedHook_));
    return !destroyed;
  } catch (const FatalException& e) {
    Log::writeItemWithContext(e, MSG_ExceptionInThread, FNC_run, CLS_ThreadImp, company::Torvel,
                              logtype::DeveloperOnly, nullptr, nullptr, kFile, 90, WString());
    if (destroyed) return false;
    // Returning false skips the idle_.set in run, so it is set here or callers of wait would
    // block.
    idle_.set();
    if (FatalErrorHook* hook = getFatalErrorHook()) hook->handleFatalError(e, name_);
    return false;
  } catch (...) {
    // Anything else ends this thread, not the process.
    Log::writeItem(MSG_ExceptionInThread, FNC_run, CLS_ThreadImp, company::Torvel, logtype::DeveloperOnly, nullptr,
                   nullptr, kFile, 99, WString());
    if (!destroyed) idle_.set();
    return false;
  }
}

void ThreadImp::setHook(Runnable& hook, Runnable value) {
  MutexLocker locker(mutex_);
  hook = std::move(value);
}

// The copy is made under mutex_; the caller runs it outside the lock while setHook may replace the
// field.
ThreadImp::Runnable ThreadImp::copyOf(const Runnable& runnable) const {
  MutexLocker locker(mutex_);
  return runnable;
}

host::Handle ThreadImp::threadHandle() const {
  MutexLocker locker(mutex_);
  return threadHandle_;
}

}  // namespace zor::base
