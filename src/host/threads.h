// Threads and waitable objects of the host, with Windows handle semantics: manual- and auto-reset
// events, counting semaphores and threads whose handle is signalled when the thread has ended.
#pragma once

#include <cstdint>

namespace host {

struct KernelObject;
using Handle = KernelObject*;

inline constexpr std::uint32_t infinite = 0xFFFFFFFFu;

// Results of waitForSingleObject.
inline constexpr std::uint32_t waitObject0 = 0;
inline constexpr std::uint32_t waitTimeout = 0x102;
inline constexpr std::uint32_t waitFailed = 0xFFFFFFFFu;

// Null on failure, with the last error set.
Handle createEvent(bool manualReset, bool initiallySet);
bool setEvent(Handle event);
bool resetEvent(Handle event);

// Null on failure (a negative initial count, a maximum below 1 or below the initial count).
Handle createSemaphore(std::int32_t initialCount, std::int32_t maximumCount);
// False, changing nothing, when the count would pass the maximum.
bool releaseSemaphore(Handle semaphore, std::int32_t releaseCount, std::int32_t* previousCount);

// Starts `start(parameter)` on a new thread and stores its id; null on failure. The handle is
// signalled once `start` has returned. An exception that leaves `start` ends the process.
using ThreadStart = std::uint32_t (*)(void* parameter);
Handle createThread(ThreadStart start, void* parameter, std::uint32_t& threadId);

// Waits until the object is signalled (taking one count of a semaphore or an auto-reset event)
// or the time has passed; `infinite` waits without limit.
std::uint32_t waitForSingleObject(Handle object, std::uint32_t milliseconds);

// Closes the handle. Closing a thread's handle leaves the thread running.
bool closeHandle(Handle object);

// The kernel's id of the calling thread.
std::uint32_t getCurrentThreadId();

}  // namespace host
