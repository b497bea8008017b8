/*
 * Checks SmartWeakBodyTmpl and WeakPointer. Each body owns a link object that shares the body's
 * lock and has its own count: one for the body and one per weak pointer. The link reports whether
 * the body is still alive. WeakPointer::lock returns a SmartPointer to the body while it lives, or
 * an invalid pointer after it is gone. The link, and with it its TrackingMutex, goes away when
 * neither the body nor any weak pointer refers to it; the static TrackingMutex::destroyed counter
 * shows this. The race test checks that a lock never hands out a body whose destructor has run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "support/raised.h"
#include "support/trackingmutex.h"
#include "zor/base/records.h"
#include "zor/base/memory/smartweakbody.h"
#include "zor/base/memory/weakpointer.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

using test::TrackingMutex;

class WeakProbe : public SmartWeakBodyTmpl<TrackingMutex> {
 public:
  explicit WeakProbe(int* deletions, int* lockedAtDeletion = nullptr)
      : deletions_(deletions), lockedAtDeletion_(lockedAtDeletion) {}
  ~WeakProbe() override {
    ++*deletions_;
    if (lockedAtDeletion_ != nullptr) *lockedAtDeletion_ = lockDepth();
  }
  // The lock lives in the link, so its depth is read through mutex_.getMutex().
  int lockDepth() const { return mutex_.getMutex()->depth(); }
  void setCount(std::uint32_t count) { count_ = count; }
  int value = 11;

 private:
  int* deletions_;
  int* lockedAtDeletion_;
};

class Weak : public SmartWeakBodyTmpl<Mutex> {
 public:
  explicit Weak(std::atomic<int>* deletions) : deletions_(deletions) {}
  // Zeroing value lets a racing reader detect that it touched a destroyed body.
  ~Weak() override {
    value = 0;
    ++*deletions_;
  }
  int value = 42;

 private:
  std::atomic<int>* deletions_;
};

TEST(SmartWeakBody, BodySharesTheCriticalSectionOfItsLink) {
  int deletions = 0;
  WeakProbe body(&deletions);
  auto* link = body.getLink();
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->isBodyAlive());
  // The link's count is 1, for the body itself, while the body has no owners.
  EXPECT_EQ(link->getReferenceCount(), 1u);
  EXPECT_EQ(body.getReferenceCount(), 0u);
  body.lock();
  // Locking the body takes the link's mutex.
  EXPECT_EQ(link->getMutex()->depth(), 1);
  body.unlock();
  EXPECT_EQ(body.cloneBody(), nullptr);
}

TEST(SmartWeakBody, CopyHasALinkOfItsOwn) {
  int deletions = 0;
  WeakProbe body(&deletions);
  WeakProbe copy(body);
  // A copy, or a copy assignment, never shares the source's link.
  EXPECT_NE(copy.getLink(), body.getLink());
  EXPECT_EQ(copy.getReferenceCount(), 0u);
  copy = body;
  EXPECT_NE(copy.getLink(), body.getLink());
}

TEST(SmartWeakBody, WeakPointerOutlivesTheBody) {
  int deletions = 0;
  int lockedAtDeletion = -1;
  const int destroyedBefore = TrackingMutex::destroyed;
  WeakPointer<WeakProbe> weak;
  EXPECT_FALSE(weak.lock().isValid());  // no link
  {
    SmartPointer<WeakProbe> strong(new WeakProbe(&deletions, &lockedAtDeletion));
    weak = strong.getBody();
    auto* link = strong->getLink();
    // The count is 2: one for the body and one for the weak pointer.
    EXPECT_EQ(link->getReferenceCount(), 2u);  // the body's and the weak pointer's
    SmartPointer<WeakProbe> locked = weak.lock();
    EXPECT_EQ(locked.getBody(), strong.getBody());
    // A successful lock adds a strong owner; the count is 2 while locked exists.
    EXPECT_EQ(strong->getReferenceCount(), 2u);
    EXPECT_EQ(locked->value, 11);
  }
  EXPECT_EQ(deletions, 1);
  // Deleted once, with the lock free, when both strong pointers left the scope.
  EXPECT_EQ(lockedAtDeletion, 0);
  // The link stays while the weak pointer keeps it.
  EXPECT_EQ(TrackingMutex::destroyed, destroyedBefore);
  EXPECT_FALSE(weak.lock().isValid());
  EXPECT_FALSE(weak.lock().isValid());
  // Dropping the weak pointer releases the link's last count, so the link and its mutex are
  // destroyed.
  weak = nullptr;
  EXPECT_EQ(TrackingMutex::destroyed, destroyedBefore + 1);
  EXPECT_FALSE(weak.lock().isValid());
}

TEST(SmartWeakBody, LinkGoesWithTheBodyWhenNoWeakPointerIsLeft) {
  int deletions = 0;
  const int destroyedBefore = TrackingMutex::destroyed;
  SmartPointer<WeakProbe> strong(new WeakProbe(&deletions));
  {
    WeakPointer<WeakProbe> weak(strong.getBody());
    WeakPointer<WeakProbe> other = weak;
    // The count is 3: the body plus two weak pointers.
    EXPECT_EQ(strong->getLink()->getReferenceCount(), 3u);
  }
  EXPECT_EQ(strong->getLink()->getReferenceCount(), 1u);
  strong.release();
  EXPECT_EQ(deletions, 1);
  // No weak pointer was left, so the link went with the body.
  EXPECT_EQ(TrackingMutex::destroyed, destroyedBefore + 1);
}

TEST(SmartWeakBody, BodyWithoutOwnersDestroyedDirectly) {
  std::atomic<int> deletions = 0;
  WeakPointer<Weak> weak;
  {
    Weak body(&deletions);
    // The body lives on the stack and is never owned. Destroying it still marks the link dead, so
    // the weak pointer's lock fails afterwards.
    weak = &body;
  }
  EXPECT_EQ(deletions, 1);
  EXPECT_FALSE(weak.lock().isValid());
}

TEST(SmartWeakBody, OverflowAndUnderflow) {
  int deletions = 0;
  WeakProbe body(&deletions);
  auto expectFatal = [](auto call, const MessageRecord& reason, const FunctionRecord& function, std::int32_t line) {
    const std::optional<FatalException> fatal = test::raised<FatalException>(call);
    ASSERT_TRUE(fatal);
    EXPECT_EQ(fatal->getReason(), &reason);
    EXPECT_EQ(fatal->getClass(), &CLS_SmartWeakBodyTmpl);
    EXPECT_EQ(fatal->getFunction(), &function);
    EXPECT_STREQ(fatal->getFile(), "base/smartweakbody");
    EXPECT_EQ(fatal->getLine(), line);
    EXPECT_EQ(fatal->getCompany(), company::Torvel);
  };
  expectFatal([&] { body.decrementReference(); }, MSG_UnderflowOfReferenceCounter, FNC_decrementReference, 116);
  EXPECT_EQ(body.getReferenceCount(), 0u);
  EXPECT_TRUE(body.getLink()->isBodyAlive());
  // 0xFFFFFFFE is the largest count, so the next increment raises. The count stays unchanged and
  // the lock is released.
  body.setCount(0xFFFFFFFEu);
  expectFatal([&] { body.incrementReference(); }, MSG_OverflowOfReferenceCounter, FNC_incrementReference, 135);
  EXPECT_EQ(body.getReferenceCount(), 0xFFFFFFFEu);
  EXPECT_EQ(body.lockDepth(), 0);
  body.setCount(0);
}

TEST(SmartWeakBody, ReachingZeroMarksTheLinkDead) {
  int deletions = 0;
  WeakProbe body(&deletions);
  body.incrementReference();
  // Going from 1 to 0 returns true and marks the link dead.
  EXPECT_TRUE(body.decrementReference());
  EXPECT_FALSE(body.getLink()->isBodyAlive());
}

// Weak pointers lock while the last strong pointer goes: each either gets a living body or null.
TEST(SmartWeakBody, WeakLockRacesWithTheLastRelease) {
  constexpr int rounds = 200;
  constexpr int lockers = 4;
  for (int round = 0; round < rounds; ++round) {
    std::atomic<int> deletions = 0;
    SmartPointer<Weak> strong(new Weak(&deletions));
    WeakPointer<Weak> weak(strong.getBody());
    std::atomic<bool> go{false};
    std::atomic<bool> sawDeadBody{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < lockers; ++t) {
      workers.emplace_back([&] {
        while (!go) std::this_thread::yield();
        // Bounded, so that overlapping locks cannot keep the body alive for ever.
        for (int i = 0; i < 100000; ++i) {
          // Each lock either fails or yields a body with value 42. A value of 0 would mean the
          // body's destructor had already run.
          SmartPointer<Weak> locked = weak.lock();
          if (!locked.isValid()) break;
          if (locked->value != 42) sawDeadBody = true;
        }
      });
    }
    go = true;
    // Releasing the last strong pointer races with the lockers. The body is deleted once, either
    // here or by the last locked copy to go.
    strong.release();
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(sawDeadBody);
    EXPECT_FALSE(weak.lock().isValid());
  }
}

}  // namespace
}  // namespace zor::base
