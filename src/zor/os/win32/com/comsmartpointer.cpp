/*
 * Keeps one process-wide COM initialisation behind an atomic flag and a recursive lock.
 * initializeCom starts COM once and registers uninitializeCom for clean-up; uninitializeCom ends
 * it once. Both check the flag without the lock first, then again under the lock.
 */
#include "zor/os/win32/com/comsmartpointer.h"

#include <atomic>

#include "zor/base/memory/mutex.h"
#include "zor/exception.h"
#include "zor/globalobjectfactory.h"
#include "zor/os/mutex.h"
#include "zor/os/win32/com/records.h"

namespace zor::os::win32::com {

namespace {

std::atomic<bool>& comInitialised() {
  static std::atomic<bool> initialised{false};
  return initialised;
}

os::Mutex& comLock() {
  static os::Mutex lock;
  return lock;
}

}  // namespace

void ComSmartPointerBase::throwFatalExceptionForInvalidComSmartPointer() {
  raiseFatal(MSG_ComSmartPointerInvalid, FNC_throwFatalExceptionForInvalidComSmartPointer, CLS_ComSmartPointerBase,
             "os/win32/com/comsmartpointer", 28);
}

void ComSmartPointerBase::initializeCom() {
  if (comInitialised().load(std::memory_order_acquire)) return;
  base::MutexLocker<os::Mutex> locker(comLock());
  // This second check under the lock keeps two threads that both saw false from initialising
  // twice.
  if (comInitialised().load(std::memory_order_relaxed)) return;
  host::com::coInitializeEx(nullptr, host::com::CoInitApartmentThreaded);
  GlobalRegistry::add(&ComSmartPointerBase::uninitializeCom, 0);
  // The flag is set last, with release order, so a thread that sees true on the fast path also
  // sees the finished initialisation and registration.
  comInitialised().store(true, std::memory_order_release);
}

void ComSmartPointerBase::uninitializeCom() {
  if (!comInitialised().load(std::memory_order_acquire)) return;
  base::MutexLocker<os::Mutex> locker(comLock());
  if (!comInitialised().load(std::memory_order_relaxed)) return;
  host::com::coUninitialize();
  comInitialised().store(false, std::memory_order_release);
}

}  // namespace zor::os::win32::com
