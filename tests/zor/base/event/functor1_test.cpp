/*
 * Tests Functor1, which binds a target pointer to a member function, and WeakPureFunctor1, which
 * binds a WeakPureBody target and stops being valid once that target is destroyed. The cases cover
 * the different call forms and what each returns, validity when the target or method is missing,
 * equality between functors, the fatal error raised when an invalid functor is executed, and the
 * holding of the target's link lock for the length of a call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "support/raised.h"
#include "zor/base/event/functor1.h"
#include "zor/base/records.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

struct Message {
  int value = 0;
};

// Counts its calls, keeps the last value it received, and returns answer, so the tests can tell
// which call forms pass the method's result through.
class Target {
 public:
  bool onMessage(Message& message) {
    ++calls;
    last = message.value;
    return answer;
  }
  bool other(Message&) { return true; }

  int calls = 0;
  int last = 0;
  bool answer = false;
};

// Detaches itself in its destructor so weak functors see it as gone. probe is a plain function
// pointer run inside each call.
class Widget : public WeakPureBody {
 public:
  ~Widget() override { detach(); }
  bool onMessage(Message& message) {
    ++calls;
    if (probe) probe(message);
    return true;
  }
  int calls = 0;
  void (*probe)(Message&) = nullptr;
};

using Plain = Functor1<Target, bool, Message&>;
using Weak = WeakPureFunctor1<Widget, bool, Message&>;

// Executing an invalid functor raises a FatalException. The test checks its reason, number text,
// reason text, function, class, file, line and origin. It takes the shared base type so that plain
// and weak functors can both be checked.
void expectCalleeNotValid(Functor1Base<bool, Message&>& functor) {
  Message message;
  const std::optional<FatalException> fatal = test::raised<FatalException>([&] { functor.execute(message); });
  ASSERT_TRUE(fatal);
  EXPECT_EQ(fatal->getReason(), &MSG_CalleeNotValid);
  EXPECT_EQ(fatal->getNumberText(), u"\uE0000002.0005");
  EXPECT_EQ(fatal->getReasonText(), u"\uE000Callee not valid.");
  EXPECT_EQ(fatal->getFunction(), &FNC_execute);
  EXPECT_EQ(fatal->getClass(), &CLS_Functor1TmplBase);
  EXPECT_STREQ(fatal->getFile(), "base/functor1");
  EXPECT_EQ(fatal->getLine(), 182);
  EXPECT_EQ(fatal->getCompany(), company::Torvel);
}

// execute and the call operator return the method's result, false here. callIfValid and deliver
// return true even though the method returned false. All six call forms reach the method.
TEST(Functor1, CallsTheBoundMethod) {
  Target target;
  Plain functor(&target, &Target::onMessage);
  Message message{7};
  EXPECT_TRUE(functor.isValid());
  EXPECT_EQ(functor.getTarget(), &target);
  EXPECT_FALSE(functor.execute(message));
  EXPECT_FALSE(functor(message));
  EXPECT_TRUE(functor.callIfValid(message));  // the method's own result does not matter
  EXPECT_TRUE(functor.deliver(message));
  target.answer = true;
  EXPECT_TRUE(functor.tryExecute(message));
  EXPECT_TRUE(functor.tryCall(message));
  EXPECT_EQ(target.calls, 6);
  EXPECT_EQ(target.last, 7);
}

// A missing target or a missing method makes the functor invalid. The safe forms then return false
// without calling, and execute raises. hasTarget looks only at the target, and supplying one makes
// noTarget valid.
TEST(Functor1, InvalidWithoutTargetOrMethod) {
  Target target;
  Plain noTarget(nullptr, &Target::onMessage);
  Plain noMethod(&target, nullptr);
  for (Plain* functor : {&noTarget, &noMethod}) {
    Message message;
    EXPECT_FALSE(functor->isValid());
    EXPECT_FALSE(functor->callIfValid(message));
    EXPECT_FALSE(functor->tryExecute(message));
    expectCalleeNotValid(*functor);
  }
  EXPECT_FALSE(noTarget.hasTarget());
  EXPECT_TRUE(noMethod.hasTarget());
  EXPECT_EQ(target.calls, 0);
  noTarget.setTarget(&target);
  EXPECT_TRUE(noTarget.isValid());
}

TEST(Functor1, EqualityNeedsTheSameTargetAndMethod) {
  Target a, b;
  Widget widget;
  struct Row {
    const char* what;
    Plain left;
    Plain right;
    bool equal;
  };
  // Equal means the same target and the same method. Two functors with null targets are never
  // equal, while null methods on the same target compare equal.
  const Row rows[] = {
      {"same pair", Plain(&a, &Target::onMessage), Plain(&a, &Target::onMessage), true},
      {"other target", Plain(&a, &Target::onMessage), Plain(&b, &Target::onMessage), false},
      {"other method", Plain(&a, &Target::onMessage), Plain(&a, &Target::other), false},
      {"no targets", Plain(nullptr, &Target::onMessage), Plain(nullptr, &Target::onMessage), false},
      {"null methods", Plain(&a, nullptr), Plain(&a, nullptr), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.left == row.right, row.equal);
    EXPECT_EQ(row.left != row.right, !row.equal);
  }
  // Functors of different target classes are never equal.
  Weak weak(&widget, &Widget::onMessage);
  Plain plain(&a, &Target::onMessage);
  EXPECT_FALSE(weak == plain);
  // isSameMethod also fails across different target classes.
  EXPECT_FALSE(weak.isSameMethod(plain));
  // A weak and a plain functor of one pair are equal.
  Functor1<Widget, bool, Message&> plainWidget(&widget, &Widget::onMessage);
  EXPECT_TRUE(weak == plainWidget);
  EXPECT_TRUE(plainWidget == weak);
}

// While the widget lives, every call form reaches it. After it is destroyed the target reads as
// null, and execute raises the weak pointer's own fatal reason instead of callee-not-valid.
TEST(WeakPureFunctor1, ValidWhileTheTargetLives) {
  auto widget = std::make_unique<Widget>();
  Weak functor(widget.get(), &Widget::onMessage);
  Message message;
  EXPECT_TRUE(functor.isValid());
  EXPECT_EQ(functor.getTarget(), widget.get());
  EXPECT_TRUE(functor.execute(message));
  EXPECT_TRUE(functor.callIfValid(message));
  EXPECT_TRUE(functor.tryExecute(message));
  EXPECT_EQ(widget->calls, 3);

  widget.reset();
  EXPECT_FALSE(functor.isValid());
  EXPECT_FALSE(functor.hasTarget());
  EXPECT_EQ(functor.getTarget(), nullptr);
  EXPECT_FALSE(functor.callIfValid(message));
  EXPECT_FALSE(functor.tryExecute(message));
  const std::optional<FatalException> fatal = test::raised<FatalException>([&] { functor.execute(message); });
  ASSERT_TRUE(fatal);
  EXPECT_EQ(fatal->getReason(), &MSG_WeakPurePointerNotValid);
  EXPECT_EQ(fatal->getClass(), &CLS_WeakPurePointer);
}

// A live target with a null method fails in the same way as a plain functor.
TEST(WeakPureFunctor1, WithoutMethodIsNotValid) {
  Widget widget;
  Weak functor(&widget, nullptr);
  Message message;
  EXPECT_FALSE(functor.isValid());
  EXPECT_FALSE(functor.callIfValid(message));
  expectCalleeNotValid(functor);
}

// The link's lock is held during the call, so another thread cannot take it meanwhile.
Widget* lockedWidget = nullptr;
// These are globals because probe is a captureless function pointer. The flag starts true, so the
// check only passes if the probe's thread really tried the lock and failed.
bool otherThreadGotTheLock = true;

TEST(WeakPureFunctor1, CallsUnderTheLinkLock) {
  Widget widget;
  lockedWidget = &widget;
  // Runs inside the call: another thread tries the widget's link mutex and must fail to take it
  // while the call holds it.
  widget.probe = [](Message&) {
    std::thread other([] {
      Mutex& lock = *lockedWidget->getWeakPureLink();
      otherThreadGotTheLock = lock.tryLock();
      if (otherThreadGotTheLock) lock.unlock();
    });
    other.join();
  };
  Weak functor(&widget, &Widget::onMessage);
  Message message;
  EXPECT_TRUE(functor.callIfValid(message));
  EXPECT_FALSE(otherThreadGotTheLock);
  // After the call the lock is free again.
  widget.probe = nullptr;
  // With no call in progress, another thread can take and release the same mutex.
  std::thread after([] {
    Mutex& lock = *lockedWidget->getWeakPureLink();
    otherThreadGotTheLock = lock.tryLock();
    if (otherThreadGotTheLock) lock.unlock();
  });
  after.join();
  EXPECT_TRUE(otherThreadGotTheLock);
}

}  // namespace
}  // namespace zor::base
