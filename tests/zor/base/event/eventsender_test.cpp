/*
 * Tests the change event senders. The tests cover listener registration, originators that suppress
 * a send, how each sendChange form builds its ChangeEvent, weak listeners whose targets die or
 * unregister during a call, a sender destroyed by its own listener, copies of senders, which
 * thread runs the delivery, and a sender for another event type. Recorder-style listeners keep
 * what they receive so that the tests can inspect it afterwards. The last test runs in a fresh
 * process because the post thread's lifetime is shared across the whole process.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/freshprocess.h"
#include "zor/base/event/customizablechange.h"
#include "zor/base/event/eventsender.h"
#include "zor/base/thread/thread.h"
#include "zor/base/memory/weakpointer.h"

namespace zor::base {
namespace {

const Iid source(5, 1);
const Iid cause(0, 40);

// Keeps every change it receives.
class Recorder {
 public:
  // Holds each event through a SmartPointer so the event outlives the delivery, and records the
  // thread that made the call.
  bool onChange(ChangeEvent& event) {
    events.emplace_back(&event);
    threads.push_back(std::this_thread::get_id());
    return true;
  }
  std::vector<SmartPointer<ChangeEvent>> events;
  std::vector<std::thread::id> threads;
};

// Deriving from WeakPureBody lets WeakFunctor track this object. The destructor detaches it, and
// after that the sender stops counting the functor as a listener.
class WidgetRecorder : public WeakPureBody {
 public:
  ~WidgetRecorder() override { detach(); }
  bool onChange(ChangeEvent& event) {
    ++calls;
    if (action) action(event);
    return true;
  }
  // calls counts deliveries. action, when set, runs inside each delivery, which lets a test remove
  // or delete the listener mid-call.
  int calls = 0;
  std::function<void(ChangeEvent&)> action;
};

using WeakFunctor = WeakPureFunctor1<WidgetRecorder, bool, ChangeEvent&>;

// Uses the shortest sendChange form, which gives a sender class uid of 0, no data and flags of 0
// (see EachFormBuildsItsEvent).
void sendSimple(ChangeEventSender& sender, const Iid& originator) {
  sender.sendChange(source, originator, 4, u"a", u"b", u"c", u"d", u"e");
}

// hasListeners is false before the first add and false again once the only listener is removed.
// Sends made in either state reach no one.
TEST(ChangeEventSender, SendsNothingWithoutListeners) {
  ChangeEventSender sender;
  EXPECT_FALSE(sender.hasListeners());
  Recorder recorder;
  sender.removeListener(&recorder, &Recorder::onChange);  // no support yet: nothing happens
  sendSimple(sender, cause);
  sender.addListener(&recorder, &Recorder::onChange);
  EXPECT_TRUE(sender.hasListeners());
  sender.removeListener(&recorder, &Recorder::onChange);
  EXPECT_FALSE(sender.hasListeners());
  sendSimple(sender, cause);
  EXPECT_TRUE(recorder.events.empty());
}

// An originator of noNotification suppresses all three sendChange forms. An originator of
// undefinedIid is still delivered.
TEST(ChangeEventSender, NoNotificationSendsNothing) {
  ChangeEventSender sender;
  Recorder recorder;
  sender.addListener(&recorder, &Recorder::onChange);
  sendSimple(sender, noNotification);
  sender.sendChange(source, 3, noNotification, 1, nullptr, u"", u"", u"", u"", u"");
  sender.sendChange(2, source, noNotification, 1, u"", u"", u"", u"", u"");
  EXPECT_TRUE(recorder.events.empty());
  sendSimple(sender, undefinedIid);
  EXPECT_EQ(recorder.events.size(), 1u);
}

// Once the widget is destroyed, hasListeners no longer counts its weak functor, and a send has
// nobody to call.
TEST(ChangeEventSender, ListenersWhoseTargetsHaveGoneDoNotCount) {
  ChangeEventSender sender;
  auto widget = std::make_unique<WidgetRecorder>();
  sender.addListener(std::make_unique<WeakFunctor>(widget.get(), &WidgetRecorder::onChange));
  EXPECT_TRUE(sender.hasListeners());
  sendSimple(sender, cause);
  EXPECT_EQ(widget->calls, 1);
  widget.reset();
  EXPECT_FALSE(sender.hasListeners());
  sendSimple(sender, cause);  // nothing to call
}

// The three forms, in order: (sender, originator, kind, texts); (sender, sender class uid,
// originator, kind, data, texts); and (flags, sender, originator, kind, texts).
TEST(ChangeEventSender, EachFormBuildsItsEvent) {
  ChangeEventSender sender;
  Recorder recorder;
  sender.addListener(&recorder, &Recorder::onChange);
  int data = 0;
  sendSimple(sender, cause);
  sender.sendChange(source, 77, cause, 2, &data, u"1", u"2", u"3", u"4", u"5");
  sender.sendChange(2, source, cause, -1, u"", u"key", u"", u"", u"");
  ASSERT_EQ(recorder.events.size(), 3u);
  for (const SmartPointer<ChangeEvent>& event : recorder.events) {
    EXPECT_EQ(event->getSender(), source);
    EXPECT_EQ(event->getOriginator(), cause);
    // The listener's pointer is now the only owner.
    EXPECT_EQ(event->getReferenceCount(), 1u);
  }
  // The short form fills in a uid of 0, no data and flags of 0.
  const ChangeEvent& first = *recorder.events[0];
  EXPECT_EQ(first.getKind(), 4);
  EXPECT_EQ(first.getSenderClassUid(), 0);
  EXPECT_EQ(first.getData(), nullptr);
  EXPECT_EQ(first.getFlags(), 0u);
  EXPECT_EQ(first.getText(4), u"e");
  const ChangeEvent& second = *recorder.events[1];
  EXPECT_EQ(second.getSenderClassUid(), 77);
  EXPECT_EQ(second.getData(), &data);
  EXPECT_EQ(second.getText(0), u"1");
  const ChangeEvent& third = *recorder.events[2];
  EXPECT_EQ(third.getFlags(), 2u);
  EXPECT_EQ(third.getKind(), -1);
  EXPECT_EQ(third.getText(1), u"key");
}

// The weak functor holds its target's link locked during the call; removing it, or destroying the
// target, from inside the call must leave the link and the functor intact until the call ends.
TEST(ChangeEventSender, WeakListenerRemovingOrDestroyingItself) {
  // On the first send, one widget unregisters itself and the other deletes itself, and last is
  // still reached. On the second send, only last is called.
  ChangeEventSender sender;
  Recorder last;
  auto* removing = new WidgetRecorder();
  auto* destroying = new WidgetRecorder();
  removing->action = [&](ChangeEvent&) { sender.removeListener(removing, &WidgetRecorder::onChange); };
  destroying->action = [&](ChangeEvent&) { delete destroying; };
  sender.addListener(std::make_unique<WeakFunctor>(removing, &WidgetRecorder::onChange));
  sender.addListener(std::make_unique<WeakFunctor>(destroying, &WidgetRecorder::onChange));
  sender.addListener(&last, &Recorder::onChange);
  sendSimple(sender, cause);
  sendSimple(sender, cause);
  // The self-removing widget is still alive here, so its count shows it was called exactly once.
  EXPECT_EQ(removing->calls, 1);
  EXPECT_EQ(last.events.size(), 2u);
  // The widget was only unregistered and not destroyed, so the test deletes it.
  delete removing;
}

// A source that owns its sender; a listener may destroy it during the delivery.
struct Source {
  // The sender is a member, so deleting the Source destroys the sender and its listener list.
  PublicChangeEventSender sender;
};

// Deletes the source on its first call. std::exchange clears the pointer first, so any later call
// deletes nullptr.
class Destroyer {
 public:
  bool onChange(ChangeEvent&) {
    delete std::exchange(source, nullptr);
    return true;
  }
  Source* source = nullptr;
};

// Sets the caller's flag when it is destroyed, which shows when the sender's list lets go of it.
class TracedFunctor : public Functor1<Recorder, bool, ChangeEvent&> {
 public:
  TracedFunctor(Recorder* target, bool* destroyed)
      : Functor1<Recorder, bool, ChangeEvent&>(target, &Recorder::onChange), destroyed_(destroyed) {}
  ~TracedFunctor() override { *destroyed_ = true; }

 private:
  bool* destroyed_;
};

// The destroyer is the second of three listeners. The listener registered after it must still be
// reached, and the list is freed only afterwards.
TEST(ChangeEventSender, SenderReleasedDuringItsOwnDelivery) {
  auto* owner = new Source();
  Destroyer destroyer;
  destroyer.source = owner;
  Recorder before, after;
  bool destroyed = false;
  owner->sender.addListener(&before, &Recorder::onChange);
  owner->sender.addListener(&destroyer, &Destroyer::onChange);
  owner->sender.addListener(std::make_unique<TracedFunctor>(&after, &destroyed));
  sendSimple(owner->sender, cause);
  EXPECT_EQ(destroyer.source, nullptr);
  // The delivery went on to the end, then the list went with its sender.
  EXPECT_EQ(before.events.size(), 1u);
  EXPECT_EQ(after.events.size(), 1u);
  EXPECT_TRUE(destroyed);
}

// Both copy construction and copy assignment give a sender with no listeners. The original keeps
// its listener and still delivers.
TEST(ChangeEventSender, CopyStartsWithoutListeners) {
  PublicChangeEventSender sender;
  Recorder recorder;
  sender.addListener(&recorder, &Recorder::onChange);
  PublicChangeEventSender copy(sender);
  EXPECT_FALSE(copy.hasListeners());
  sendSimple(copy, cause);
  EXPECT_TRUE(recorder.events.empty());
  copy = sender;
  EXPECT_FALSE(copy.hasListeners());
  sendSimple(sender, cause);
  EXPECT_EQ(recorder.events.size(), 1u);
}

// The listener runs on the thread that called sendChange, not on any other thread.
TEST(ChangeEventSender, DeliversOnTheSendingThread) {
  ChangeEventSender sender;
  Recorder recorder;
  sender.addListener(&recorder, &Recorder::onChange);
  std::thread::id worker;
  std::thread thread([&] {
    worker = std::this_thread::get_id();
    sendSimple(sender, cause);
  });
  thread.join();
  ASSERT_EQ(recorder.threads.size(), 1u);
  EXPECT_EQ(recorder.threads[0], worker);
}

class CustomizableRecorder {
 public:
  bool onChange(CustomizableChange& change) {
    // Records the joined path, or "-" when the change has no path.
    paths.push_back(change.getPath() != nullptr ? change.getPath()->join() : u"-");
    return true;
  }
  std::vector<WString> paths;
};

// Registering the same listener twice produces two calls per send. A PublicEventSender that never
// had a listener delivers nothing and reports no listeners.
TEST(EventSender, OtherSendersDeliverTheirOwnEvents) {
  CustomizableChangeSender sender;
  CustomizableRecorder recorder;
  sender.addListener(&recorder, &CustomizableRecorder::onChange);
  sender.addListener(&recorder, &CustomizableRecorder::onChange);
  CustomizableChange change(source, cause, u"member", 2);
  sender.send(change);
  EXPECT_EQ(recorder.paths, (std::vector<WString>{u"member", u"member"}));

  PublicEventSender<CustomizableChange> other;
  other.send(change);  // no support, no delivery
  EXPECT_FALSE(other.hasListeners());
}

// A weak pointer watches the post thread's body without keeping it alive. The thread stays the
// same instance while a second sender comes and goes, lives as long as the first sender does, and
// is gone once the first sender is destroyed.
void supportsKeepTheThread() {
  WeakPointer<EventPostThread> thread;
  {
    ChangeEventSender first;
    Recorder recorder;
    first.addListener(&recorder, &Recorder::onChange);
    // Taken after a listener has been added, so the instance already exists.
    thread = EventPostThread::getInstance().getBody();
    {
      ChangeEventSender second;
      second.addListener(&recorder, &Recorder::onChange);
      EXPECT_EQ(EventPostThread::getInstance().getBody(), thread.lock().getBody());
    }
    EXPECT_TRUE(thread.lock().isValid());
  }
  // The last support is gone, and with it the thread.
  EXPECT_FALSE(thread.lock().isValid());
}

// The thread's life is process-wide: an earlier test's support (a static sender) keeps it alive.
TEST(EventSupport, KeepsTheEventPostThreadWhileItLives) { zor::test::inFreshProcess(supportsKeepTheThread); }

}  // namespace
}  // namespace zor::base
