/*
 * Tests EventRouter, which accepts events through its listener callback on any thread and delivers
 * them through the Qt event queue to a member function of a target on the GUI thread. It also
 * tests that Timer refuses to start off the main thread. Target records each delivery, change
 * builds a ChangeEvent carrying a given text, and waitForCount spins the event loop until enough
 * deliveries have arrived. Together the tests cover delivery order, a failing target, the
 * pass-through of low event types, an event of the wrong class, and a router destroyed before
 * delivery.
 */
#include "zor/ui/qt/kernel/routedevent.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <optional>
#include <thread>
#include <vector>

#include "support/logcapture.h"
#include "support/raised.h"
#include "zor/base/event/eventsender.h"
#include "zor/base/records.h"
#include "zor/base/thread/thread.h"
#include "zor/ui/qt/records.h"
#include "zor/ui/qt/kernel/timer.h"

namespace zor::ui::qt {
namespace {

using zor::base::ChangeEvent;
using zor::base::SmartPointer;

// The widget side: records what reaches it and on which thread.
struct Target {
  // Each delivery is recorded first, so a failing event with the text "fail" still appears in
  // texts before the raise.
  bool onChange(ChangeEvent& event) {
    texts.push_back(event.getText(0));
    threads.push_back(std::this_thread::get_id());
    posted.push_back(event.isPosted());
    if (event.getText(0) == u"fail") raise(MSG_InternalError15, FNC_eventFilter, CLS_EventRouter, "test", 1);
    return true;
  }
  std::vector<WString> texts;
  std::vector<std::thread::id> threads;
  std::vector<bool> posted;
};

SmartPointer<ChangeEvent> change(const WString& text) {
  return SmartPointer<ChangeEvent>(new ChangeEvent(zor::Iid(), zor::Iid(), 1, text, u"", u"", u"", u""));
}

// qWaitFor processes events while it waits, which is what lets posted events reach the target. It
// returns false after 5000 ms.
bool waitForCount(const Target& target, std::size_t count) {
  return QTest::qWaitFor([&] { return target.texts.size() >= count; }, 5000);
}

TEST(EventRouterTest, EventsSentOnAWorkerThreadReachTheTargetOnTheGuiThreadInOrder) {
  Target target;
  EventRouter<Target, ChangeEvent> router(&Target::onChange, &target);
  zor::base::ChangeEventSender sender;
  sender.addListener(router.listener());

  std::thread worker([&] {
    sender.sendChange(zor::Iid(), zor::Iid(), 1, u"first", u"", u"", u"", u"");
    sender.sendChange(zor::Iid(), zor::Iid(), 1, u"second", u"", u"", u"", u"");
  });
  worker.join();
  EXPECT_TRUE(target.texts.empty());  // nothing runs on the sending thread

  ASSERT_TRUE(waitForCount(target, 2));
  EXPECT_EQ(target.texts, (std::vector<WString>{u"first", u"second"}));
  // Every delivery runs on the test's own thread, which is the GUI thread.
  for (std::thread::id id : target.threads) EXPECT_EQ(id, std::this_thread::get_id());
  // Both deliveries report being posted, even though they were sent on another thread.
  EXPECT_EQ(target.posted, (std::vector<bool>{true, true}));
}

TEST(EventRouterTest, AFailureOfTheTargetIsLoggedAndTheRouterGoesOn) {
  zor::test::LogCapture log;
  Target target;
  EventRouter<Target, ChangeEvent> router(&Target::onChange, &target);
  SmartPointer<ChangeEvent> failing = change(u"fail");
  SmartPointer<ChangeEvent> after = change(u"after");
  // A direct callback on the GUI thread still goes through the queue, so nothing arrives until the
  // wait below.
  router.callback(*failing);
  router.callback(*after);
  ASSERT_TRUE(waitForCount(target, 2));
  EXPECT_EQ(target.texts.back(), u"after");
  // Only the failure is logged, and the event after it is still delivered.
  ASSERT_EQ(log.items().size(), 1u);
  EXPECT_EQ(log.items()[0]->getReason(), &MSG_InternalError15);
}

TEST(EventRouterTest, TypesBelowTheFirstUserTypePassOnAndTheOthersAreConsumed) {
  Target target;
  EventRouter<Target, ChangeEvent> router(&Target::onChange, &target);
  for (int type : {999, 1000, 1001}) {
    CustomEvent event(type);
    // sendEvent returns what the router's event handler returns. Type 999 is below QEvent::User
    // (1000) and is passed on (false), while 1000 and 1001 are consumed (true). Neither kind
    // reaches the target.
    EXPECT_EQ(QCoreApplication::sendEvent(&router, &event), type >= 1000) << type;
  }
  EXPECT_TRUE(target.texts.empty());
}

TEST(EventRouterTest, AnEventOfAnotherClassIsAFatalError) {
  Target target;
  EventRouter<Target, ChangeEvent> router(&Target::onChange, &target);
  SmartPointer<zor::base::Event> plain(new zor::base::Notification(zor::Iid(), zor::Iid()));
  // The routed event wraps a Notification instead of the ChangeEvent the router expects.
  RoutedEvent routed(plain.getBody());
  auto fatal = zor::test::raised<FatalException>([&] { QCoreApplication::sendEvent(&router, &routed); });
  ASSERT_TRUE(fatal.has_value());
  EXPECT_EQ(fatal->getReasonText(), u"Internal error.");
  EXPECT_TRUE(target.texts.empty());
}

TEST(EventRouterTest, EventsOfARouterDestroyedBeforeDeliveryAreDropped) {
  Target target;
  SmartPointer<ChangeEvent> event = change(u"late");
  {
    EventRouter<Target, ChangeEvent> router(&Target::onChange, &target);
    router.callback(*event);
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(target.texts.empty());
  EXPECT_EQ(event->getReferenceCount(), 1u);  // the dropped Qt event let go of it
}

TEST(EventRouterTest, AListenerLeftBehindByADestroyedRouterDoesNothing) {
  Target target;
  zor::base::ChangeEventSender sender;
  {
    EventRouter<Target, ChangeEvent> router(&Target::onChange, &target);
    sender.addListener(router.listener());
  }
  // The sender still holds the listener of the destroyed router, and sending through it must
  // neither reach the target nor fail.
  sender.sendChange(zor::Iid(), zor::Iid(), 1, u"gone", u"", u"", u"", u"");
  QCoreApplication::processEvents();
  EXPECT_TRUE(target.texts.empty());
}

TEST(TimerTest, StartsOnTheMainThreadOnly) {
  ASSERT_TRUE(zor::base::Thread::isMainThread());
  QTimer receiver;  // its slot start() is what the timer calls
  // On the main thread, singleShot schedules the receiver's start slot, which makes it active.
  Timer::singleShot(0, &receiver, SLOT(start()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return receiver.isActive(); }, 5000));
  receiver.stop();

  std::optional<FatalException> fatal;
  std::thread worker([&] {
    // On a worker thread, singleShot raises a fatal error from checkMainThread and schedules
    // nothing, so the receiver stays inactive after events are processed.
    fatal = zor::test::raised<FatalException>([&] { Timer::singleShot(0, &receiver, SLOT(start())); });
  });
  worker.join();
  ASSERT_TRUE(fatal.has_value());
  EXPECT_EQ(fatal->getReason(), &MSG_InternalError15);
  EXPECT_EQ(fatal->getClass(), &CLS_Timer);
  EXPECT_EQ(fatal->getFunction(), &FNC_checkMainThread);
  QCoreApplication::processEvents();
  EXPECT_FALSE(receiver.isActive());
  EXPECT_STREQ(Timer().metaObject()->className(), "zor::ui::qt::Timer");
}

}  // namespace
}  // namespace zor::ui::qt
