/*
 * Checks SmartBodyTmpl and the pointers built on it. A body carries a reference count and a
 * recursive lock. SmartPointer and SmartHandle add one to the count per holder and delete the body
 * when the last holder lets go. Counting past the largest value, counting below zero and using an
 * empty pointer each raise a FatalException. expectFatal checks that exception's message, class,
 * function, file and line records. Probe records how often it is deleted and how deep its
 * TrackingMutex is held at that moment. Node chains bodies, so that replacing a pointer's body can
 * also free the new body's only other owner.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/raised.h"
#include "support/trackingmutex.h"
#include "zor/base/records.h"
#include "zor/base/memory/smartbody.h"
#include "zor/base/memory/smarthandlebase.h"
#include "zor/base/memory/smartpointer.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

// The fatal error a call raises: message, records, source and line.
template <class Call>
void expectFatal(Call call, const MessageRecord& reason, const ClassRecord& cls, const FunctionRecord& function,
                 const char* file, std::int32_t line) {
  // raised runs the call and returns the FatalException it threw, or nothing if none was thrown.
  const std::optional<FatalException> fatal = test::raised<FatalException>(call);
  ASSERT_TRUE(fatal);
  EXPECT_EQ(fatal->getReason(), &reason);
  EXPECT_EQ(fatal->getClass(), &cls);
  EXPECT_EQ(fatal->getFunction(), &function);
  EXPECT_STREQ(fatal->getFile(), file);
  EXPECT_EQ(fatal->getLine(), line);
  EXPECT_EQ(fatal->getCompany(), company::Torvel);
  EXPECT_EQ(fatal->getType(), logtype::FatalError);
}

using test::TrackingMutex;

// A body that counts its deletions and checks that its lock is free when it is deleted.
class Probe : public SmartBodyTmpl<TrackingMutex> {
 public:
  // lockedAtDeletion is optional; when it is null, the lock depth is not recorded on deletion.
  explicit Probe(int* deletions, int* lockedAtDeletion = nullptr)
      : deletions_(deletions), lockedAtDeletion_(lockedAtDeletion) {}
  ~Probe() override {
    ++*deletions_;
    // A depth of 0 here shows the body's lock was already released when the last owner deleted it.
    if (lockedAtDeletion_ != nullptr) *lockedAtDeletion_ = mutex_.depth();
  }
  // Writes the count directly, so a body can be put at a boundary value without going through the
  // checked increments.
  void setCount(std::uint32_t count) { count_ = count; }
  int lockDepth() const { return mutex_.depth(); }
  int value = 7;

 private:
  int* deletions_;
  int* lockedAtDeletion_;
};

class DerivedProbe : public Probe {
 public:
  using Probe::Probe;
};

TEST(SmartBody, CountsOwnersAndIsDeletedOnceAfterItsLockIsReleased) {
  int deletions = 0;
  int lockedAtDeletion = -1;
  auto* body = new Probe(&deletions, &lockedAtDeletion);
  EXPECT_EQ(body->getReferenceCount(), 0u);
  {
    SmartPointer<Probe> first(body);
    EXPECT_EQ(body->getReferenceCount(), 1u);
    // Copying a pointer adds an owner; the count goes from 1 to 2.
    SmartPointer<Probe> second(first);
    EXPECT_EQ(body->getReferenceCount(), 2u);
    second.release();
    EXPECT_FALSE(second.isValid());
    EXPECT_EQ(body->getReferenceCount(), 1u);
    EXPECT_EQ(deletions, 0);
  }
  EXPECT_EQ(deletions, 1);
  // Deleted exactly once, and with its lock free, when the last of the two owners left.
  EXPECT_EQ(lockedAtDeletion, 0);
}

TEST(SmartBody, PlainBodyCannotBeCloned) {
  int deletions = 0;
  Probe body(&deletions);
  // Both a Probe and a plain body return nullptr from cloneBody.
  EXPECT_EQ(body.cloneBody(), nullptr);
  SmartBodyTmpl<Mutex> plain;
  EXPECT_EQ(plain.cloneBody(), nullptr);
}

TEST(SmartBody, CopyIsANewBodyWithoutOwners) {
  int deletions = 0;
  auto* body = new Probe(&deletions);
  SmartPointer<Probe> owner(body);
  // Copying a body yields a body with count 0; the original keeps its single owner.
  Probe copy(*body);
  EXPECT_EQ(copy.getReferenceCount(), 0u);
  EXPECT_EQ(body->getReferenceCount(), 1u);
}

TEST(SmartBody, LockIsRecursiveAndExcludesOtherThreads) {
  SmartBodyTmpl<Mutex> body;
  body.lock();
  // The lock is recursive: the holding thread gets it again, and two unlocks are needed below
  // before another thread can enter.
  EXPECT_TRUE(body.tryLock());
  bool otherEntered = true;
  std::thread([&] {
    otherEntered = body.tryLock();
    if (otherEntered) body.unlock();
  }).join();
  EXPECT_FALSE(otherEntered);
  body.unlock();
  body.unlock();
  std::thread([&] {
    otherEntered = body.tryLock();
    if (otherEntered) body.unlock();
  }).join();
  EXPECT_TRUE(otherEntered);
}

TEST(SmartBody, OverflowAtTheLargestCount) {
  int deletions = 0;
  Probe body(&deletions);
  // Starts one below the largest count. The increment reaches 0xFFFFFFFE, and the next one must
  // raise.
  body.setCount(0xFFFFFFFDu);
  body.incrementReference();  // the largest count is 0xFFFFFFFE
  EXPECT_EQ(body.getReferenceCount(), 0xFFFFFFFEu);
  expectFatal([&] { body.incrementReference(); }, MSG_OverflowOfReferenceCounter, CLS_SmartBodyTmpl,
              FNC_incrementReference, "base/smartbody", 80);
  // The failed increment leaves the count unchanged and the lock released.
  EXPECT_EQ(body.getReferenceCount(), 0xFFFFFFFEu);
  EXPECT_EQ(body.lockDepth(), 0);
  // A smart pointer that cannot count the body does not hold it.
  expectFatal([&] { SmartPointer<Probe> pointer(&body); }, MSG_OverflowOfReferenceCounter, CLS_SmartBodyTmpl,
              FNC_incrementReference, "base/smartbody", 80);
  // Puts the count back to zero before the stack body is destroyed. No deletion has happened
  // through any of the calls above.
  body.setCount(0);
  EXPECT_EQ(deletions, 0);
}

TEST(SmartBody, UnderflowAtZero) {
  int deletions = 0;
  Probe body(&deletions);
  // Decrementing at zero raises, and it neither changes the count nor deletes the body.
  expectFatal([&] { body.decrementReference(); }, MSG_UnderflowOfReferenceCounter, CLS_SmartBodyTmpl,
              FNC_decrementReference, "base/smartbody", 67);
  EXPECT_EQ(body.getReferenceCount(), 0u);
  EXPECT_EQ(body.lockDepth(), 0);
  EXPECT_EQ(deletions, 0);
}

TEST(SmartBody, MessageTexts) {
  // The number and text of each reference message are fixed values, all in the zor::base
  // namespace.
  EXPECT_EQ(MSG_OverflowOfReferenceCounter.number, 59);
  EXPECT_EQ(WString(MSG_OverflowOfReferenceCounter.text), u"Overflow of reference counter.");
  EXPECT_EQ(MSG_UnderflowOfReferenceCounter.number, 101);
  EXPECT_EQ(WString(MSG_UnderflowOfReferenceCounter.text), u"\uE000Underflow of reference counter.");
  EXPECT_EQ(MSG_SmartPointerNotValid.number, 81);
  EXPECT_EQ(WString(MSG_SmartPointerNotValid.text), u"\uE000The body of the SmartPointer is not valid.");
  EXPECT_EQ(MSG_SmartHandleBaseNotValid.number, 80);
  EXPECT_EQ(WString(MSG_SmartHandleBaseNotValid.text), u"\uE000The body of the SmartHandleBase is not valid.");
  EXPECT_EQ(MSG_WeakPurePointerNotValid.number, 84);
  EXPECT_EQ(WString(MSG_WeakPurePointerNotValid.text), u"\uE000The pure pointer of the WeakPurePointer is not valid.");
  for (const MessageRecord* record : {&MSG_OverflowOfReferenceCounter, &MSG_UnderflowOfReferenceCounter,
                                      &MSG_SmartPointerNotValid, &MSG_SmartHandleBaseNotValid,
                                      &MSG_WeakPurePointerNotValid})
    EXPECT_EQ(record->nameSpace, &NS_zor_base);
}

TEST(SmartPointer, NullUseIsFatal) {
  SmartPointer<Probe> empty;
  EXPECT_FALSE(empty.isValid());
  EXPECT_EQ(empty.getBody(), nullptr);
  expectFatal([&] { empty.getValidBody(); }, MSG_SmartPointerNotValid, CLS_SmartPointer, FNC_getValidBody,
              "base/smartpointer", 240);
  // Dereferencing an empty pointer goes through getValidBody, so it raises with the same records.
  expectFatal([&] { (void)empty->value; }, MSG_SmartPointerNotValid, CLS_SmartPointer, FNC_getValidBody,
              "base/smartpointer", 240);
  empty.release();  // nothing held: nothing happens
}

TEST(SmartPointer, NullHandleUseIsFatal) {
  SmartHandle<Probe> empty;
  // A handle raises with its own SmartHandleBase records, not the SmartPointer ones.
  expectFatal([&] { empty.getValidBody(); }, MSG_SmartHandleBaseNotValid, CLS_SmartHandleBase, FNC_getValidBody,
              "base/smarthandlebase", 251);
  expectFatal([&] { (void)(*empty).value; }, MSG_SmartHandleBaseNotValid, CLS_SmartHandleBase, FNC_getValidBody,
              "base/smarthandlebase", 251);
}

TEST(SmartPointer, HandleCountsLikeAPointer) {
  int deletions = 0;
  auto* body = new Probe(&deletions);
  {
    SmartHandle<Probe> handle(body);
    SmartHandle<Probe> copy(handle);
    EXPECT_EQ(body->getReferenceCount(), 2u);
    EXPECT_EQ(copy->value, 7);
  }
  // The two handles held one count each, and the body was deleted once after both went.
  EXPECT_EQ(deletions, 1);
}

TEST(SmartPointer, AssignTakeAndRelease) {
  int deletionsA = 0;
  int deletionsB = 0;
  auto* a = new Probe(&deletionsA);
  auto* b = new Probe(&deletionsB);
  SmartPointer<Probe> p(a);
  SmartPointer<Probe> q(b);

  // Assigning the body already held changes no count, and neither does self-assignment.
  p.assign(a);  // the body already held: no change
  EXPECT_EQ(a->getReferenceCount(), 1u);
  const auto& self = p;
  p = self;  // self-assignment
  EXPECT_EQ(a->getReferenceCount(), 1u);

  // p was a's only owner, so a is deleted. b is now held by p and q, giving a count of 2.
  p.assign(b);  // releases a, which goes
  EXPECT_EQ(deletionsA, 1);
  EXPECT_EQ(b->getReferenceCount(), 2u);

  SmartPointer<Probe> r;
  // take moves q's hold into r and leaves q empty.
  r.take(q);  // no count changes hands
  EXPECT_FALSE(q.isValid());
  EXPECT_EQ(r.getBody(), b);
  EXPECT_EQ(b->getReferenceCount(), 2u);

  p.assign(nullptr);
  EXPECT_EQ(b->getReferenceCount(), 1u);
  // Taking from itself must neither drop the count nor empty r.
  r.take(r);  // taking from itself keeps the body
  EXPECT_EQ(b->getReferenceCount(), 1u);
  // Assigning an empty pointer releases r's hold. That was the last owner of b, so b is deleted.
  r = SmartPointer<Probe>();
  EXPECT_EQ(deletionsB, 1);
}

TEST(SmartPointer, ConvertsToABaseClassPointer) {
  int deletions = 0;
  SmartPointer<DerivedProbe> derived(new DerivedProbe(&deletions));
  // The base-class pointer shares the same body and adds one owner.
  SmartPointer<Probe> base = derived;
  EXPECT_EQ(base.getBody(), derived.getBody());
  EXPECT_EQ(base->getReferenceCount(), 2u);
  derived.release();
  base.release();
  EXPECT_EQ(deletions, 1);
}

// A node that keeps the next one alive.
class Node : public SmartBodyTmpl<Mutex> {
 public:
  explicit Node(int* deletions) : deletions_(deletions) {}
  ~Node() override { ++*deletions_; }
  SmartPointer<Node> next;

 private:
  int* deletions_;
};

// The second node's only owner is the first node's next member. assign must take its own count on
// the new body before releasing the old one. Otherwise, deleting the first node would drop the
// second node's count to zero and delete it too.
TEST(SmartPointer, AssigningABodyThatOnlyTheOldBodyKeepsAlive) {
  int deletions = 0;
  SmartPointer<Node> cursor(new Node(&deletions));
  cursor->next = new Node(&deletions);
  Node* second = cursor->next.getBody();
  cursor.assign(second);  // the first node goes; the second must survive
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(second->getReferenceCount(), 1u);

  cursor->next = new Node(&deletions);
  // The same case through copy assignment, where the source is a member of the body being
  // released.
  cursor = cursor->next;  // copy assignment from a member of the old body
  EXPECT_EQ(deletions, 2);
  EXPECT_EQ(cursor->getReferenceCount(), 1u);

  cursor->next = new Node(&deletions);
  // The same case through take: the body is moved out of next before the old body goes.
  cursor.take(cursor->next);
  EXPECT_EQ(deletions, 3);
  EXPECT_EQ(cursor->getReferenceCount(), 1u);
  cursor.release();
  // Releasing the only owner deletes the last node, giving 4 deletions in total.
  EXPECT_EQ(deletions, 4);
}

TEST(SmartPointer, ConcurrentCopiesDeleteTheBodyOnce) {
  constexpr int threads = 8;
  constexpr int rounds = 20;
  constexpr int copies = 500;
  for (int round = 0; round < rounds; ++round) {
    int deletions = 0;
    auto* body = new Probe(&deletions);
    // The temporary pointer is destroyed after the vector is filled, leaving the body with 8
    // owners, one per thread.
    std::vector<SmartPointer<Probe>> owners(threads, SmartPointer<Probe>(body));
    std::atomic<bool> wrongValue{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        SmartPointer<Probe> mine;
        // Each thread takes its own owner, so the vector's pointers are not shared between
        // threads. Copies are made only from mine.
        mine.take(owners[t]);
        for (int i = 0; i < copies; ++i) {
          SmartPointer<Probe> copy(mine);
          if (copy->value != 7) wrongValue = true;
        }
      });
    }
    for (auto& worker : workers) worker.join();
    // Each round the body is deleted exactly once, by whichever thread drops the last count.
    EXPECT_EQ(deletions, 1);
    EXPECT_FALSE(wrongValue);
  }
}

}  // namespace
}  // namespace zor::base
