/*
 * Keeps a process-wide count of COM initialisations under one mutex and creates shell links on
 * request. coInitializeEx and coUninitialize move the count, which never drops below zero.
 * coCreateInstance checks a forced failure first, then the count, aggregation, context and class,
 * and hands back whatever interface the new link answers for.
 */
#include "host/com.h"

#include <atomic>
#include <mutex>

#include "host/shelllink.h"

namespace host::com {

namespace {

struct State {
  std::mutex lock;
  std::uint32_t initialised = 0;  // initialisations not yet undone
  std::uint32_t initializeCalls = 0;
  std::uint32_t uninitializeCalls = 0;
};

State& state() {
  static State s;
  return s;
}

std::atomic<HResult> forcedFailure{S_Ok};

}  // namespace

HResult coInitializeEx(void*, std::uint32_t) {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  ++s.initializeCalls;
  // The post-increment compares the old count: the first call sees 0 and gets S_Ok, and every
  // later call gets S_False.
  return s.initialised++ == 0 ? S_Ok : S_False;
}

void coUninitialize() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  ++s.uninitializeCalls;
  if (s.initialised > 0) --s.initialised;
}

std::uint32_t initializeCalls() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.initializeCalls;
}

std::uint32_t uninitializeCalls() {
  State& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.uninitializeCalls;
}

HResult coCreateInstance(const Guid& classId, IUnknown* outer, std::uint32_t classContext, const Guid& interfaceId,
                         void** object) {
  if (object == nullptr) return E_Pointer;
  *object = nullptr;
  // Checked before the initialisation count, so a forced failure is reported even when COM is not
  // initialised.
  if (HResult forced = forcedFailure.load(); failed(forced)) return forced;
  {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.initialised == 0) return Co_E_NotInitialized;
  }
  if (outer != nullptr) return Class_E_NoAggregation;
  if ((classContext & ClsCtxInprocServer) == 0 || !(classId == CLSID_ShellLink)) return RegDb_E_ClassNotReg;
  IShellLinkW* link = createShellLink();
  if (link == nullptr) return E_OutOfMemory;
  HResult result = link->queryInterface(interfaceId, object);
  link->release();
  return result;
}

void setCreateInstanceFailure(HResult result) { forcedFailure.store(result); }

}  // namespace host::com
