/*
 * Tests that Functor0 binds a target object to a member function with no arguments, calls it
 * through several entry points, treats a missing target or method as invalid, and compares equal
 * only when the target and method match. It also tests that FunctorWrapper0 runs such a functor as
 * a runnable and deletes it only when it owns it. Target counts its calls, so each test can check
 * how many times the bound method really ran.
 */
#include "zor/base/thread/functor0.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/raised.h"
#include "zor/base/records.h"
#include "zor/base/memory/smarthandlebase.h"
#include "zor/exception.h"

namespace zor::base {
namespace {

struct Target {
  bool yes() {
    // Every entry point goes through this counter, so a test can catch a skipped call or a doubled
    // one.
    ++calls;
    return true;
  }
  bool no() {
    ++calls;
    return false;
  }
  int calls = 0;
};

struct Other {
  bool yes() { return true; }
};

using TargetFunctor = Functor0<Target, bool>;

TEST(Functor0, CallsTheBoundMemberFunction) {
  Target target;
  TargetFunctor yes(&target, &Target::yes);
  TargetFunctor no(&target, &Target::no);
  EXPECT_TRUE(yes.isValid());
  EXPECT_TRUE(yes());
  EXPECT_FALSE(no.execute());
  EXPECT_FALSE(no.tryCall());
  EXPECT_TRUE(no.deliver());  // called; its result is not the answer
  // Each of the four calls above ran the method once: operator(), execute, tryCall and deliver, so
  // the count is 4.
  EXPECT_EQ(target.calls, 4);
  EXPECT_EQ(yes.getTarget(), &target);
}

TEST(Functor0, WithoutTargetOrMemberFunctionNothingIsCalled) {
  Target target;
  TargetFunctor noTarget(nullptr, &Target::yes);
  TargetFunctor noMethod(&target, nullptr);
  // A null target and a null member pointer are checked the same way: either one makes the functor
  // invalid, and the guarded calls return false without calling.
  for (TargetFunctor* functor : {&noTarget, &noMethod}) {
    EXPECT_FALSE(functor->isValid());
    EXPECT_FALSE(functor->callIfValid());
    EXPECT_FALSE(functor->tryExecute());
  }
  EXPECT_FALSE(noTarget.hasTarget());
  // hasTarget looks only at the target pointer, so a functor with a target but no method still has
  // one.
  EXPECT_TRUE(noMethod.hasTarget());
  EXPECT_EQ(target.calls, 0);
}

TEST(Functor0, ExecuteOfAnInvalidFunctorIsFatal) {
  TargetFunctor functor(nullptr, &Target::yes);
  // On an invalid functor, execute raises a FatalException, while callIfValid and tryExecute only
  // return false; raised catches it so its record fields can be checked.
  const std::optional<FatalException> fatal = test::raised<FatalException>([&] { functor.execute(); });
  ASSERT_TRUE(fatal);
  EXPECT_EQ(fatal->getReason(), &MSG_CalleeNotValid);
  EXPECT_EQ(fatal->getReason()->number, 5);
  EXPECT_EQ(fatal->getReasonText(), u"\uE000Callee not valid.");
  EXPECT_EQ(fatal->getFunction(), &FNC_execute);
  // The raiser is recorded as the base template class, not Functor0 itself.
  EXPECT_EQ(fatal->getClass(), &CLS_Functor0TmplBase);
  EXPECT_STREQ(fatal->getFile(), "base/functor0");
  EXPECT_EQ(fatal->getLine(), 182);
  EXPECT_EQ(fatal->getCompany(), company::Torvel);
  EXPECT_EQ(fatal->getType(), logtype::FatalError);
}

TEST(Functor0, EqualWhenTargetAndMemberFunctionAreTheSame) {
  Target a;
  Target b;
  Other other;
  TargetFunctor aYes(&a, &Target::yes);
  struct Case {
    const char* name;
    // Each case holds the other functor through the bool base class, so a functor on a different
    // target class can also be compared with aYes.
    const Functor0Base<bool>& other;
    bool equal;
  };
  TargetFunctor aYes2(&a, &Target::yes);
  TargetFunctor aNo(&a, &Target::no);
  TargetFunctor bYes(&b, &Target::yes);
  TargetFunctor noTarget(nullptr, &Target::yes);
  Functor0<Other, bool> otherYes(&other, &Other::yes);
  const Case cases[] = {
      {"same target and method", aYes2, true},
      {"other method", aNo, false},
      {"other target", bYes, false},
      {"no target", noTarget, false},
      {"other target class", otherYes, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(aYes == c.other, c.equal) << c.name;
    EXPECT_EQ(aYes != c.other, !c.equal) << c.name;
  }
  // A functor with no target is not equal even to itself, so equality needs a target.
  EXPECT_FALSE(noTarget == noTarget);
  TargetFunctor nullA(&a, nullptr);
  TargetFunctor nullB(&a, nullptr);
  // isSameMethod compares only the member pointers, so two null members on the same target count
  // as the same method.
  EXPECT_TRUE(nullA.isSameMethod(nullB));
}

// Counts its deletions.
struct CountedFunctor : TargetFunctor {
  CountedFunctor(Target* target, int& deleted) : TargetFunctor(target, &Target::no), deleted_(deleted) {}
  // The destructor bumps the test's counter, which outlives the functor, so the test can tell
  // whether the wrapper deleted it.
  ~CountedFunctor() override { ++deleted_; }
  int& deleted_;
};

TEST(FunctorWrapper0, RunsItsFunctorAndDeletesItOnlyWhenOwning) {
  Target target;
  int deleted = 0;
  {
    // The one-argument wrapper owns the functor and the SmartHandle owns the wrapper, so leaving
    // this scope deletes both and deleted becomes 1.
    SmartHandle<RunnableImp> owning(new FunctorWrapper0(new CountedFunctor(&target, deleted)));
    EXPECT_TRUE(owning->runIfValid());
    // run returns the functor's result, which is false because it is bound to Target::no; it is
    // still a call, so calls reaches 2.
    EXPECT_FALSE(owning->run());
    EXPECT_EQ(target.calls, 2);
  }
  EXPECT_EQ(deleted, 1);

  CountedFunctor kept(nullptr, deleted);
  {
    // Passing false makes the wrapper borrow kept, so ending the wrapper does not delete it and
    // deleted stays at 1.
    FunctorWrapper0 borrowing(&kept, false);
    EXPECT_FALSE(borrowing.runIfValid());
    EXPECT_FALSE(borrowing.run());  // not valid: nothing runs, nothing is fatal
  }
  EXPECT_EQ(deleted, 1);
  // A wrapper with no functor runs nothing and returns false.
  FunctorWrapper0 empty(nullptr);
  EXPECT_FALSE(empty.run());
}

}  // namespace
}  // namespace zor::base
