/*
 * Tests FunctorList1, an ordered list of one-argument functors. The cases cover delivery order and
 * duplicates, the unique mode that refuses equal functors, how listener exceptions are handled,
 * and edits made during a delivery: adds, removes, self-removal and nested sends. They also cover
 * the dropping of invalid functors, how long removed functors live, and concurrent use from
 * several threads. Each listener appends its name followed by the value to a shared journal, so
 * the journal shows the exact order of calls.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/logcapture.h"
#include "support/raised.h"
#include "zor/base/event/functor1.h"
#include "zor/base/event/functorlist.h"
#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/log.h"
#include "zor/records.h"

namespace zor::base {
namespace {

struct Message {
  int value = 0;
};

using List = FunctorList1<bool, Message&>;
using zor::test::CapturingHandler;

// A listener that records its calls in a shared journal and runs an optional action.
class Listener {
 public:
  // The journal is held by reference, so it must outlive the listener.
  Listener(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}

  // The entry is written before the action runs, so any nested calls appear after it in the
  // journal.
  bool onMessage(Message& message) {
    journal_.push_back(name_ + std::to_string(message.value));
    if (action) action(message);
    return result;
  }
  // A second method, so the same target can be registered as a separate functor.
  bool other(Message&) {
    journal_.push_back(name_ + "-other");
    return true;
  }

  std::function<void(Message&)> action;
  // Returned to the list, which ignores it for delivery.
  bool result = true;

 private:
  std::string name_;
  std::vector<std::string>& journal_;
};

using Journal = std::vector<std::string>;

// A plain functor that reports its own destruction.
class TracedFunctor : public Functor1<Listener, bool, Message&> {
 public:
  // Always binds onMessage, so remove with (target, onMessage) matches this functor.
  TracedFunctor(Listener* target, bool* destroyed)
      : Functor1<Listener, bool, Message&>(target, &Listener::onMessage), destroyed_(destroyed) {}
  ~TracedFunctor() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

// Wraps the value in a Message and delivers it through execute.
void send(List& list, int value) {
  Message message{value};
  list.execute(message);
}

TEST(FunctorList1, DeliversInRegistrationOrderAndCallsDuplicatesTwice) {
  Journal journal;
  Listener a("a", journal), b("b", journal);
  // The constructor argument picks uniqueness; false allows duplicates (compare
  // UniqueListRefusesAnEqualFunctor).
  List list(false);
  EXPECT_FALSE(list.hasValidFunctors());
  list.add(&a, &Listener::onMessage);
  list.add(&b, &Listener::onMessage);
  list.add(&a, &Listener::onMessage);
  list.add(&a, &Listener::other);
  // A listener's result does not stop the delivery.
  b.result = false;
  send(list, 1);
  EXPECT_EQ(journal, (Journal{"a1", "b1", "a1", "a-other"}));

  // remove drops every functor equal to the pair, and only those.
  list.remove(&a, &Listener::onMessage);
  journal.clear();
  send(list, 2);
  EXPECT_EQ(journal, (Journal{"b2", "a-other"}));
  list.remove(&b, &Listener::onMessage);
  list.remove(&a, &Listener::other);
  EXPECT_FALSE(list.hasValidFunctors());
  journal.clear();
  send(list, 3);
  EXPECT_TRUE(journal.empty());
}

// With uniqueness on, adding a functor equal to one already listed raises, and the list keeps its
// earlier entries.
TEST(FunctorList1, UniqueListRefusesAnEqualFunctor) {
  Journal journal;
  Listener a("a", journal);
  List list(true);
  list.add(&a, &Listener::onMessage);
  list.add(&a, &Listener::other);  // another method is another functor
  const std::optional<Exception> exception = test::raised([&] { list.add(&a, &Listener::onMessage); });
  ASSERT_TRUE(exception);
  EXPECT_EQ(exception->getReason(), &MSG_FunctorAlreadyInList);
  EXPECT_EQ(exception->getReasonText(), u"Functor already in list.");
  EXPECT_EQ(exception->getFunction(), &FNC_add_W);
  EXPECT_EQ(exception->getClass(), &CLS_FunctorList1);
  EXPECT_STREQ(exception->getFile(), "base/functorlist");
  EXPECT_EQ(exception->getLine(), 157);
  EXPECT_EQ(exception->getType(), logtype::Error);
  EXPECT_EQ(exception->getCompany(), company::Torvel);
  // A weak functor of the same pair is equal too.
  class Widget : public WeakPureBody {
   public:
    bool onMessage(Message&) { return true; }
  } widget;
  // The weak functor is accepted because no listed functor has the widget as target. The plain
  // functor of the same pair then raises. The widget's method writes no journal entry.
  list.add(std::make_unique<WeakPureFunctor1<Widget, bool, Message&>>(&widget, &Widget::onMessage));
  EXPECT_THROW(list.add(std::make_unique<Functor1<Widget, bool, Message&>>(&widget, &Widget::onMessage)), Exception);
  send(list, 1);
  EXPECT_EQ(journal, (Journal{"a1", "a-other"}));
}

// An Exception raised by a listener is logged through the handler and not propagated. Delivery
// continues with the next listener, and the raising listener stays in the list.
TEST(FunctorList1, ListenerExceptionIsLoggedAndDropped) {
  std::vector<std::unique_ptr<LogItemBase>> logged;
  Log::setHandler(std::make_unique<CapturingHandler>(logged));
  Journal journal;
  Listener a("a", journal), b("b", journal);
  a.action = [](Message&) { raise(MSG_NullPointer, FNC_clone, CLS_Cloneable, "somewhere", 12); };
  List list(false);
  list.add(&a, &Listener::onMessage);
  list.add(&b, &Listener::onMessage);
  send(list, 1);
  send(list, 2);
  // The handler is cleared before the captured vector goes out of scope.
  Log::setHandler(nullptr);
  // The raising listener stays registered, the one after it is still reached.
  EXPECT_EQ(journal, (Journal{"a1", "b1", "a2", "b2"}));
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0]->getReason(), &MSG_NullPointer);
  EXPECT_STREQ(logged[0]->getFile(), "somewhere");
  EXPECT_EQ(logged[0]->getLine(), 12);
}

// A FatalException is not caught. It leaves execute before b is reached, but the list stays usable
// afterwards.
TEST(FunctorList1, OtherExceptionsEndTheDeliveryAndReleaseTheLock) {
  Journal journal;
  Listener a("a", journal), b("b", journal);
  a.action = [](Message& message) {
    if (message.value == 1) raiseFatal(MSG_NullPointer, FNC_clone, CLS_Cloneable, "somewhere", 3);
  };
  List list(false);
  list.add(&a, &Listener::onMessage);
  list.add(&b, &Listener::onMessage);
  EXPECT_THROW(send(list, 1), FatalException);
  EXPECT_EQ(journal, (Journal{"a1"}));
  // Another thread can use the list again.
  bool valid = false;
  // Queried from another thread, so a lock left held by the failed send would show up here.
  std::thread other([&] { valid = list.hasValidFunctors(); });
  other.join();
  EXPECT_TRUE(valid);
  send(list, 2);
  EXPECT_EQ(journal, (Journal{"a1", "a2", "b2"}));
}

// c, added by a during the first send, is reached later in the same walk, right after b.
TEST(FunctorList1, ListenersAddedDuringDeliveryAreReachedByTheSameWalk) {
  Journal journal;
  Listener a("a", journal), b("b", journal), c("c", journal);
  List list(false);
  a.action = [&](Message& message) {
    if (message.value == 1) list.add(&c, &Listener::onMessage);
  };
  list.add(&a, &Listener::onMessage);
  list.add(&b, &Listener::onMessage);
  send(list, 1);
  EXPECT_EQ(journal, (Journal{"a1", "b1", "c1"}));
  journal.clear();
  send(list, 2);
  EXPECT_EQ(journal, (Journal{"a2", "b2", "c2"}));
}

// a removes b before the walk reaches it, so b is skipped in this walk and in the next one.
TEST(FunctorList1, ListenerRemovedDuringDeliveryIsNotCalled) {
  Journal journal;
  Listener a("a", journal), b("b", journal), c("c", journal);
  List list(false);
  a.action = [&](Message&) { list.remove(&b, &Listener::onMessage); };
  list.add(&a, &Listener::onMessage);
  list.add(&b, &Listener::onMessage);
  list.add(&c, &Listener::onMessage);
  send(list, 1);
  send(list, 2);
  EXPECT_EQ(journal, (Journal{"a1", "c1", "a2", "c2"}));
}

// Trace: a1; a removes itself and sends 10, which reaches only b (b10); the outer walk goes on to
// b (b1). The second send then reaches only b.
TEST(FunctorList1, ListenerRemovingItselfIsNotCalledAgain) {
  Journal journal;
  Listener a("a", journal), b("b", journal);
  List list(false);
  a.action = [&](Message& message) {
    list.remove(&a, &Listener::onMessage);
    // A nested delivery after the removal no longer reaches it.
    if (message.value == 1) send(list, 10);
  };
  list.add(&a, &Listener::onMessage);
  list.add(&b, &Listener::onMessage);
  send(list, 1);
  send(list, 2);
  EXPECT_EQ(journal, (Journal{"a1", "b10", "b1", "b2"}));
}

// Trace: a1; a sends 2, and the inner walk gives a2 and b2, where b removes a and b, then c2. The
// outer walk then skips the removed b and reaches c1.
TEST(FunctorList1, NestedSendsStartNestedWalks) {
  Journal journal;
  Listener a("a", journal), b("b", journal), c("c", journal);
  List list(false);
  a.action = [&](Message& message) {
    if (message.value == 1) send(list, 2);
  };
  // The inner walk removes the functor that the outer walk is running and the one after it.
  b.action = [&](Message& message) {
    if (message.value != 2) return;
    list.remove(&a, &Listener::onMessage);
    list.remove(&b, &Listener::onMessage);
  };
  list.add(&a, &Listener::onMessage);
  list.add(&b, &Listener::onMessage);
  list.add(&c, &Listener::onMessage);
  send(list, 1);
  EXPECT_EQ(journal, (Journal{"a1", "a2", "b2", "c2", "c1"}));
  journal.clear();
  send(list, 3);
  EXPECT_EQ(journal, (Journal{"c3"}));
}

// Clearing the target makes the traced functor invalid. b keeps the list valid. A delivery, or any
// remove even one matching nothing, destroys the invalid functor. Only the delivery run writes to
// the journal.
TEST(FunctorList1, FunctorWithoutTargetIsDroppedByDeliveryOrRemove) {
  Journal journal;
  Listener a("a", journal), b("b", journal);
  for (bool byRemove : {false, true}) {
    SCOPED_TRACE(byRemove ? "remove" : "delivery");
    List list(false);
    bool destroyed = false;
    auto functor = std::make_unique<TracedFunctor>(&a, &destroyed);
    TracedFunctor* traced = functor.get();
    list.add(std::move(functor));
    list.add(&b, &Listener::onMessage);
    traced->setTarget(nullptr);
    EXPECT_FALSE(traced->isValid());
    EXPECT_TRUE(list.hasValidFunctors());
    if (byRemove)
      list.remove(&b, &Listener::other);  // matches nothing, but clears out the invalid one
    else
      send(list, 1);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(list.hasValidFunctors());
    list.remove(&b, &Listener::onMessage);
    EXPECT_FALSE(list.hasValidFunctors());
  }
  EXPECT_EQ(journal, (Journal{"b1"}));
}

// a removes its own functor mid-call. The functor is destroyed only once the walk has finished.
TEST(FunctorList1, FunctorsDroppedDuringAWalkLiveUntilItEnds) {
  Journal journal;
  Listener a("a", journal);
  List list(false);
  bool destroyed = false;
  list.add(std::make_unique<TracedFunctor>(&a, &destroyed));
  a.action = [&](Message&) {
    list.remove(&a, &Listener::onMessage);
    EXPECT_FALSE(destroyed);  // it is still running
  };
  send(list, 1);
  EXPECT_TRUE(destroyed);
}

// Four threads each send the values 0 to 199 to four listeners. Multiples of 3 remove a listener's
// other and multiples of 5 add it back, so the list changes while other threads deliver.
TEST(FunctorList1, ConcurrentSendsAddsAndRemoves) {
  Journal journal;
  List list(false);
  std::vector<std::unique_ptr<Listener>> listeners;
  for (int i = 0; i < 4; ++i) {
    listeners.push_back(std::make_unique<Listener>("l", journal));
    // The journal is shared; the list's lock serialises the deliveries.
    listeners.back()->action = [&, i](Message& message) {
      if (message.value % 3 == 0) list.remove(listeners[i].get(), &Listener::other);
      if (message.value % 5 == 0) list.add(listeners[i].get(), &Listener::other);
    };
    list.add(listeners.back().get(), &Listener::onMessage);
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int n = 0; n < 200; ++n) send(list, n);
    });
  }
  for (std::thread& thread : threads) thread.join();
  // The onMessage functors are never removed, so the list stays valid.
  EXPECT_TRUE(list.hasValidFunctors());
  // Each of the 800 sends reaches the four onMessage functors, which gives at least 3200 entries,
  // plus any calls to other.
  EXPECT_GE(journal.size(), 4u * 200u * 4u);
}

}  // namespace
}  // namespace zor::base
