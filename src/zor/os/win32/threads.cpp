/*
 * Thin wrappers over the host's waitable objects and threads. Semaphores and events own their
 * handle and close it once, and createThread starts a thread on threadStart, which calls the
 * ThreadImp's run.
 */
#include "zor/os/win32/threads.h"

#include "zor/exception.h"
#include "zor/os/filesystem.h"
#include "zor/os/records.h"

namespace zor::os {

namespace {

const char* const kFile = "os/win32/threads";

// The ThreadImp given to createThread comes back here as the parameter, so it must outlive the
// thread's run.
std::uint32_t threadStart(void* parameter) {
  static_cast<ThreadImp*>(parameter)->run();
  return 0;
}

}  // namespace

bool waitForObject(host::Handle handle, std::uint32_t milliseconds) {
  return host::waitForSingleObject(handle, milliseconds) == host::waitObject0;
}

Semaphore::Semaphore() : handle_(host::createSemaphore(0, maximumCount)) {}

Semaphore::~Semaphore() { close(); }

void Semaphore::close() {
  if (handle_ != nullptr) host::closeHandle(handle_);
  // Nulling the handle makes a second close do nothing, such as the destructor's after an explicit
  // close.
  handle_ = nullptr;
}

bool Semaphore::release(std::int32_t count) { return host::releaseSemaphore(handle_, count, nullptr); }

bool Semaphore::wait(std::uint32_t milliseconds) { return waitForObject(handle_, milliseconds); }

ManualResetEvent::ManualResetEvent() : handle_(host::createEvent(true, false)) {}

ManualResetEvent::~ManualResetEvent() { close(); }

void ManualResetEvent::close() {
  if (handle_ != nullptr) host::closeHandle(handle_);
  handle_ = nullptr;
}

void ManualResetEvent::set() { host::setEvent(handle_); }

void ManualResetEvent::reset() { host::resetEvent(handle_); }

ThreadBaseRun::~ThreadBaseRun() = default;

host::Handle createThread(ThreadImp& threadImp, std::uint32_t& threadId) {
  host::Handle handle = host::createThread(&threadStart, &threadImp, threadId);
  if (handle == nullptr) {
    // A thread that cannot start is fatal, and the report carries the host's last error text.
    raiseFatal(MSG_OperationFailed, FNC_createThread, CLS_Global_function, kFile, 81, nullptr, formatLastError());
  }
  return handle;
}

void removeThread(host::Handle handle) {
  if (!host::closeHandle(handle)) {
    raiseFatal(MSG_OperationFailed, FNC_removeThread, CLS_Global_function, kFile, 98, nullptr, formatLastError());
  }
}

}  // namespace zor::os
