/*
 * Tests a weak pointer to a WeakPureBody, which stays valid while the object lives and turns
 * invalid once the object detaches. The object can detach in its own destructor, through an
 * explicit detach or in the base destructor. The body and its pointers share a counted link, and a
 * lock held on a pointer makes a detach on another thread wait until unlock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "support/raised.h"
#include "zor/base/records.h"
#include "zor/base/memory/weakpurepointer.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

// Widget detaches in its own destructor; the value 5 lets a test tell that a read went through to
// the live object.
class Widget : public WeakPureBody {
 public:
  ~Widget() override { detach(); }
  int value = 5;
};

// Checks each face of an invalid pointer: isValid is false, getObject is null, and getValidBody
// raises a FatalException whose records name the message, class and function.
void expectInvalidPurePointer(const WeakPurePointer<Widget>& pointer) {
  EXPECT_FALSE(pointer.isValid());
  EXPECT_EQ(pointer.getObject(), nullptr);
  const std::optional<FatalException> fatal = test::raised<FatalException>([&] { pointer.getValidBody(); });
  ASSERT_TRUE(fatal);
  EXPECT_EQ(fatal->getReason(), &MSG_WeakPurePointerNotValid);
  EXPECT_EQ(fatal->getClass(), &CLS_WeakPurePointer);
  EXPECT_EQ(fatal->getFunction(), &FNC_getValidBody);
  EXPECT_STREQ(fatal->getFile(), "base/weakpurepointer");
  EXPECT_EQ(fatal->getLine(), 147);
  EXPECT_EQ(fatal->getCompany(), company::Torvel);
}

TEST(WeakPurePointer, ValidUntilTheObjectDetaches) {
  WeakPurePointer<Widget> pointer;
  expectInvalidPurePointer(pointer);
  pointer.lock();  // without a link: nothing
  pointer.unlock();
  {
    Widget widget;
    pointer = &widget;
    WeakPurePointer<Widget> copy = pointer;
    EXPECT_TRUE(copy.isValid());
    EXPECT_EQ(copy.getObject(), &widget);
    EXPECT_EQ(pointer->value, 5);
    // Three holders: the widget's own link plus pointer and copy, so copying a pointer shares the
    // link rather than making a new one.
    EXPECT_EQ(widget.getWeakPureLink()->getReferenceCount(), 3u);
  }
  // Leaving the block destroys widget, whose destructor detaches, so the pointer now finds no
  // object.
  expectInvalidPurePointer(pointer);
  // Assigning nullptr leaves the same invalid state as a default pointer.
  pointer = nullptr;
  expectInvalidPurePointer(pointer);
}

TEST(WeakPurePointer, DetachForgetsTheLink) {
  Widget widget;
  WeakPurePointer<Widget> pointer(&widget);
  widget.detach();
  EXPECT_EQ(widget.getWeakPureLink(), nullptr);
  expectInvalidPurePointer(pointer);
  widget.detach();  // a second detach does nothing
}

TEST(WeakPurePointer, BaseDestructorDetachesWhenTheClassDidNot) {
  // Plain never calls detach itself, so only the WeakPureBody destructor can invalidate the
  // pointer.
  class Plain : public WeakPureBody {};
  WeakPurePointer<Plain> pointer;
  {
    Plain plain;
    pointer = &plain;
  }
  EXPECT_FALSE(pointer.isValid());
}

TEST(WeakPurePointer, CopyOfAnObjectHasALinkOfItsOwn) {
  Widget widget;
  // Copy-constructing a body gives it a fresh link, so pointers to the original never reach the
  // copy.
  Widget copy(widget);
  EXPECT_NE(copy.getWeakPureLink(), widget.getWeakPureLink());
  WeakPurePointer<Widget> pointer(&copy);
  EXPECT_EQ(pointer.getObject(), &copy);
}

// A detach on another thread waits while a user holds the link's lock.
TEST(WeakPurePointer, DetachWaitsForTheUserOfTheLock) {
  auto* widget = new Widget();
  WeakPurePointer<Widget> pointer(widget);
  std::atomic<bool> detached{false};
  // The lock is taken before the destroyer starts, so the delete blocks in detach and every read
  // in the loop still reaches the object.
  pointer.lock();
  std::thread destroyer([&] {
    delete widget;
    detached = true;
  });
  // Still valid while the lock is held, whatever the other thread has reached.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(pointer.getValidBody()->value, 5);
    std::this_thread::yield();
  }
  EXPECT_FALSE(detached);
  pointer.unlock();
  // After unlock the detach goes on; join makes sure the delete has finished before the flag and
  // validity are checked.
  destroyer.join();
  EXPECT_TRUE(detached);
  EXPECT_FALSE(pointer.isValid());
}

}  // namespace
}  // namespace zor::base
