/*
 * Tests the host's event, semaphore and thread handles. It checks which waits succeed or time out
 * on manual-reset and auto-reset events, how a semaphore's count is bounded by its maximum, that a
 * thread handle becomes signalled only once its start routine returns, and that closing the handle
 * does not stop the thread. It also checks the errors given for null handles or handles of the
 * wrong kind.
 */
#include "host/threads.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "host/error.h"

namespace host {
namespace {

TEST(HostEvents, ManualResetStaysSetAutoResetIsTakenByOneWait) {
  // The arguments are manual reset, then initial state: manual starts unset, and automatic starts
  // set.
  Handle manual = createEvent(true, false);
  Handle automatic = createEvent(false, true);
  ASSERT_NE(manual, nullptr);
  ASSERT_NE(automatic, nullptr);

  EXPECT_EQ(waitForSingleObject(manual, 0), waitTimeout);
  ASSERT_TRUE(setEvent(manual));
  EXPECT_EQ(waitForSingleObject(manual, 0), waitObject0);
  // A manual-reset event stays set across waits, so an infinite wait returns at once.
  EXPECT_EQ(waitForSingleObject(manual, infinite), waitObject0);
  ASSERT_TRUE(resetEvent(manual));
  EXPECT_EQ(waitForSingleObject(manual, 0), waitTimeout);

  EXPECT_EQ(waitForSingleObject(automatic, 0), waitObject0);
  // The first wait took the auto-reset event's signal, leaving it unset.
  EXPECT_EQ(waitForSingleObject(automatic, 0), waitTimeout);

  EXPECT_TRUE(closeHandle(manual));
  EXPECT_TRUE(closeHandle(automatic));
}

TEST(HostSemaphores, CountsUpToTheMaximum) {
  // The arguments are initial count, then maximum. A negative initial count, or one above the
  // maximum, is refused.
  EXPECT_EQ(createSemaphore(-1, 3), nullptr);
  EXPECT_EQ(createSemaphore(4, 3), nullptr);
  EXPECT_EQ(getLastError(), error::InvalidParameter);

  Handle semaphore = createSemaphore(1, 3);
  ASSERT_NE(semaphore, nullptr);
  std::int32_t previous = -1;
  // 1 + 2 reaches the maximum of 3, and previous receives the count from before the release.
  ASSERT_TRUE(releaseSemaphore(semaphore, 2, &previous));
  EXPECT_EQ(previous, 1);
  // Any further release would go past 3, so it fails with TooManyPosts and leaves previous as it
  // was.
  EXPECT_FALSE(releaseSemaphore(semaphore, 1, &previous));
  EXPECT_EQ(getLastError(), error::TooManyPosts);
  EXPECT_EQ(previous, 1);
  // Three waits take the three counts; the fourth times out.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(waitForSingleObject(semaphore, 0), waitObject0);
  EXPECT_EQ(waitForSingleObject(semaphore, 1), waitTimeout);
  EXPECT_TRUE(closeHandle(semaphore));
}

TEST(HostThreads, HandleIsSignalledWhenTheStartRoutineHasReturned) {
  struct Shared {
    Handle proceed = createEvent(true, false);
    std::uint32_t seenId = 0;
  } shared;
  // A captureless lambda converts to the ThreadStart pointer. The thread records its id and then
  // blocks on proceed, so its handle can be checked while it is still unsignalled.
  ThreadStart start = [](void* parameter) -> std::uint32_t {
    auto* data = static_cast<Shared*>(parameter);
    data->seenId = getCurrentThreadId();
    waitForSingleObject(data->proceed, infinite);
    return 0;
  };
  std::uint32_t id = 0;
  Handle thread = createThread(start, &shared, id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, getCurrentThreadId());
  // The thread is blocked on proceed, so its handle is not yet signalled.
  EXPECT_EQ(waitForSingleObject(thread, 0), waitTimeout);

  setEvent(shared.proceed);
  EXPECT_EQ(waitForSingleObject(thread, infinite), waitObject0);
  // The id returned by createThread matches the one the thread itself saw.
  EXPECT_EQ(shared.seenId, id);
  EXPECT_TRUE(closeHandle(thread));
  closeHandle(shared.proceed);
}

TEST(HostThreads, ClosingTheHandleOfARunningThreadLeavesItRunning) {
  struct Shared {
    Handle proceed = createEvent(true, false);
    Handle finished = createEvent(true, false);
  } shared;
  ThreadStart start = [](void* parameter) -> std::uint32_t {
    auto* data = static_cast<Shared*>(parameter);
    waitForSingleObject(data->proceed, infinite);
    setEvent(data->finished);
    return 0;
  };
  std::uint32_t id = 0;
  Handle thread = createThread(start, &shared, id);
  ASSERT_NE(thread, nullptr);
  // The handle is closed while the thread is blocked. finished being set afterwards shows that the
  // thread kept running.
  EXPECT_TRUE(closeHandle(thread));
  setEvent(shared.proceed);
  EXPECT_EQ(waitForSingleObject(shared.finished, infinite), waitObject0);
  closeHandle(shared.proceed);
  closeHandle(shared.finished);
}

TEST(HostThreads, InvalidHandlesAreRefused) {
  Handle semaphore = createSemaphore(0, 1);
  // A semaphore handle is the wrong kind of handle for setEvent.
  EXPECT_FALSE(setEvent(semaphore));
  EXPECT_EQ(getLastError(), error::InvalidHandle);
  EXPECT_FALSE(setEvent(nullptr));
  EXPECT_EQ(waitForSingleObject(nullptr, 0), waitFailed);
  EXPECT_FALSE(closeHandle(nullptr));
  EXPECT_EQ(getLastError(), error::InvalidHandle);
  closeHandle(semaphore);
}

}  // namespace
}  // namespace host
