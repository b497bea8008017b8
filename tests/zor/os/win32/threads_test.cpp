/*
 * Tests the thread primitives: a Semaphore with a fixed maximum count, a ManualResetEvent, and
 * createThread/removeThread running a ThreadImp subclass. Runner records the thread id its run()
 * executes on and then blocks on its proceed event. The test can therefore see the thread still
 * running, release it, and wait on the handle for its end. After close() the handle is null and a
 * wait on it fails; closing twice is accepted.
 */
#include "zor/os/win32/threads.h"

#include <gtest/gtest.h>

#include "zor/exception.h"
#include "zor/os/records.h"

namespace zor::os {
namespace {

TEST(OsSemaphore, StartsEmptyAndHoldsAtMostItsMaximum) {
  EXPECT_EQ(Semaphore::maximumCount, 134217727);
  Semaphore semaphore;
  EXPECT_FALSE(semaphore.wait(0));
  // Releasing up to the maximum in one call succeeds and one more release fails. Taking one count
  // frees room for exactly one release.
  ASSERT_TRUE(semaphore.release(Semaphore::maximumCount));
  EXPECT_FALSE(semaphore.release());
  EXPECT_TRUE(semaphore.wait(0));
  EXPECT_TRUE(semaphore.release());

  semaphore.close();
  EXPECT_EQ(semaphore.getHandle(), nullptr);
  EXPECT_FALSE(semaphore.wait(0));
  semaphore.close();
}

TEST(OsManualResetEvent, StartsNotSetAndStaysSetUntilReset) {
  ManualResetEvent event;
  EXPECT_FALSE(event.isSet());
  event.set();
  EXPECT_TRUE(event.isSet());
  EXPECT_TRUE(event.wait());
  EXPECT_TRUE(event.isSet());
  event.reset();
  // After reset, a wait with a timeout of 1 fails, while the earlier wait without an argument
  // returned at once because the event was set.
  EXPECT_FALSE(event.wait(1));

  event.close();
  EXPECT_EQ(event.getHandle(), nullptr);
  EXPECT_FALSE(waitForObject(event.getHandle(), 0));
}

class Runner : public ThreadImp {
 public:
  void run() override {
    ranOn = host::getCurrentThreadId();
    proceed.wait();
  }
  host::Handle start() {
    threadHandle_ = createThread(*this, threadId_);
    return threadHandle_;
  }
  std::uint32_t id() const { return threadId_; }

  ManualResetEvent proceed;
  std::uint32_t ranOn = 0;
};

TEST(OsThreads, CreatedThreadRunsTheThreadImpAndItsHandleSignalsItsEnd) {
  Runner runner;
  host::Handle handle = runner.start();
  ASSERT_NE(handle, nullptr);
  EXPECT_FALSE(waitForObject(handle, 0));
  runner.proceed.set();
  EXPECT_TRUE(waitForObject(handle, infiniteWait));
  // createThread stored the new thread's id in threadId_, and it must match the id seen inside
  // run().
  EXPECT_EQ(runner.ranOn, runner.id());
  removeThread(handle);
}

TEST(OsThreads, RemovingAnInvalidHandleIsFatal) {
  try {
    removeThread(nullptr);
    ADD_FAILURE() << "no fatal error";
  } catch (const FatalException& fatal) {
    EXPECT_EQ(fatal.getReason(), &MSG_OperationFailed);
    EXPECT_EQ(fatal.getReasonText(), u"Operation failed.");
    EXPECT_EQ(fatal.getFunction(), &FNC_removeThread);
    EXPECT_EQ(fatal.getClass(), &CLS_Global_function);
    EXPECT_STREQ(fatal.getFile(), "os/win32/threads");
    EXPECT_EQ(fatal.getLine(), 98);
    EXPECT_EQ(fatal.getCompany(), company::Torvel);
    EXPECT_EQ(fatal.getComment(), u"The handle is invalid.\r\n");
  }
}

}  // namespace
}  // namespace zor::os
