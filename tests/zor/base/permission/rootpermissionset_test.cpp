/*
 * Tests how a RootPermissionSet turns activity changes in its tree into events, and the
 * process-wide application set that sits under a root. Recorder listens to senders the root hands
 * out per group id or per permission key, and records each event as a short string. Tree puts one
 * composite "app" under a fresh root and composes it, so member changes travel up to the root.
 * Events of one change are queued between beginChange and endChange: permission events come in key
 * order, then group events, and only for senders that exist. The fixture clears the global
 * application set around each test.
 */
#include "zor/base/permission/rootpermissionset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/freshprocess.h"
#include "zor/base/permission/permissiontest.h"
#include "zor/base/permission/permissiondefinitions.h"
#include "zor/exception.h"
#include "zor/records.h"

namespace zor::base {
namespace {

using namespace test;

constexpr std::int32_t Or = CompositePermissionSet::Or;
constexpr std::int32_t And = CompositePermissionSet::And;

// Records the events of every sender it listens to, in delivery order: "X active", "Y inactive",
// "group 1". `reaction` runs after recording.
struct Recorder {
  // Group events are recorded by group id; permission events by name plus "active" or "inactive",
  // taken from the event kind.
  bool onEvent(PermissionEvent& event) {
    if (event.getKind() == PermissionEvent::GroupChanged) {
      events.push_back("group " + std::to_string(event.getGroupId()));
    } else {
      events.push_back(StringConverter::toString(event.getPermission()->getName()) +
                       (event.getKind() == PermissionEvent::PermissionActive ? " active" : " inactive"));
    }
    // The reaction runs after recording, so an event whose reaction throws is still in the list.
    if (reaction) reaction(event);
    return true;
  }

  // Remembers each sender so the destructor can detach from all of them. This keeps senders from
  // calling a destroyed recorder.
  void listenTo(PermissionEventSender* sender) {
    sender->addListener(this, &Recorder::onEvent);
    senders.push_back(sender);
  }
  ~Recorder() {
    for (PermissionEventSender* sender : senders) sender->removeListener(this, &Recorder::onEvent);
  }

  // Returns the events so far and empties the list, so each check sees only what the last action
  // caused.
  std::vector<std::string> take() { return std::exchange(events, {}); }

  std::vector<std::string> events;
  std::function<void(PermissionEvent&)> reaction;
  std::vector<PermissionEventSender*> senders;
};

using Events = std::vector<std::string>;

// A root of its own over one Or set of members.
struct Tree {
  // The root is composed after app is added. That composes the whole tree, which members need
  // before their activity changes reach the root.
  explicit Tree(std::initializer_list<SmartPointer<PermissionSet>> members, std::int32_t operation = Or)
      : root(new RootPermissionSet()), app(makeComposite(u"app", operation, members)) {
    root->addPermissionSet(app);
    root->compose();
  }

  SmartPointer<RootPermissionSet> root;
  SmartPointer<CompositePermissionSet> app;
};

// Listeners were attached in the order group, Y, X, yet delivery is X then Y by key, followed by
// the group event.
TEST(RootPermissionSet, PermissionEventsByKeyThenGroupEvents) {
  auto a = makeSet(u"a", {&X, &Y});
  auto b = makeSet(u"b", {&Z});
  Tree tree({a, b});
  Recorder recorder;
  recorder.listenTo(tree.root->getPermissionEventSender(1));
  recorder.listenTo(tree.root->getPermissionEventSender(Y));
  recorder.listenTo(tree.root->getPermissionEventSender(X));
  a->setActive(false);
  EXPECT_EQ(recorder.take(), (Events{"X inactive", "Y inactive", "group 1"}));
  EXPECT_EQ(granted(*tree.root), "Z");
  a->setActive(true);
  EXPECT_EQ(recorder.take(), (Events{"X active", "Y active", "group 1"}));
  EXPECT_EQ(granted(*tree.root), "X Y Z");
}

// Only Y has a sender, so the changes to X, W and both groups produce no events.
TEST(RootPermissionSet, OnlyPermissionsAndGroupsWithASenderAreReported) {
  auto a = makeSet(u"a", {&X, &Y, &W});
  Tree tree({a, makeSet(u"b", {&Z})});
  Recorder recorder;
  recorder.listenTo(tree.root->getPermissionEventSender(Y));
  a->setActive(false);
  EXPECT_EQ(recorder.take(), (Events{"Y inactive"}));
}

TEST(RootPermissionSet, ASharedGroupReportsTheGroupAndItsActivePermissions) {
  auto a = makeSet(u"a", {&X, &W});
  Tree tree({a, makeSet(u"b", {&Y})});
  ASSERT_EQ(tree.root->getGroup(3).getBody(), a->getGroup(3).getBody());
  Recorder recorder;
  recorder.listenTo(tree.root->getPermissionEventSender(3));
  recorder.listenTo(tree.root->getPermissionEventSender(W));
  a->setActive(false);
  // The group's entry went inactive; the permission object itself stays active.
  EXPECT_EQ(recorder.take(), (Events{"W active", "group 3"}));
  EXPECT_FALSE(tree.root->isPermitted(W));
  a->setActive(true);
  EXPECT_EQ(recorder.take(), (Events{"W active", "group 3"}));
  EXPECT_TRUE(tree.root->isPermitted(W));
}

// Events are sent only when the root's result changes. Losing a while alsoX still holds X changes
// nothing.
TEST(RootPermissionSet, AnUpdateThatChangesNothingSendsNoEvent) {
  auto a = makeSet(u"a", {&X});
  auto b = makeSet(u"b", {&Y});
  auto alsoX = makeSet(u"alsoX", {&X});
  Tree tree({a, b, alsoX});
  Recorder recorder;
  recorder.listenTo(tree.root->getPermissionEventSender(X));
  recorder.listenTo(tree.root->getPermissionEventSender(Y));
  recorder.listenTo(tree.root->getPermissionEventSender(1));
  a->setActive(false);  // X is still granted by alsoX
  EXPECT_EQ(recorder.take(), Events{});
  b->setActive(false);
  EXPECT_EQ(recorder.take(), (Events{"Y inactive", "group 1"}));
  alsoX->setActive(false);
  EXPECT_EQ(recorder.take(), (Events{"X inactive", "group 1"}));
  // a does not hold Y: only X is reported.
  a->setActive(true);
  EXPECT_EQ(recorder.take(), (Events{"X active", "group 1"}));
  EXPECT_EQ(granted(*tree.root), "X");
}

// In the And case, the root reports each flip of Y as b goes off and on.
TEST(RootPermissionSet, AndMembersReportThroughTheRoot) {
  auto a = makeSet(u"a", {&X, &Y});
  auto b = makeSet(u"b", {&Y});
  Tree tree({a, b}, And);
  Recorder recorder;
  recorder.listenTo(tree.root->getPermissionEventSender(Y));
  b->setActive(false);
  EXPECT_EQ(recorder.take(), (Events{"Y inactive"}));
  b->setActive(true);
  EXPECT_EQ(recorder.take(), (Events{"Y active"}));
  EXPECT_EQ(granted(*tree.root), "Y");
}

// Within one change, only the first event per key and one per group is kept. X is reported active
// even though the later call passed it inactive.
TEST(RootPermissionSet, TheFirstEventPerKeyAndGroupWins) {
  SmartPointer<RootPermissionSet> root(new RootPermissionSet());
  SmartPointer<PermissionGroup> group(new PermissionGroup(1));
  Recorder recorder;
  recorder.listenTo(root->getPermissionEventSender(X));
  recorder.listenTo(root->getPermissionEventSender(1));
  MetaPermission x(&defX, true);
  root->beginChange();
  root->permissionActivityChanged(group, x);
  x.setActive(false);
  root->permissionActivityChanged(group, x);
  root->groupActivityChanged(group, false);
  root->endChange(true);
  EXPECT_EQ(recorder.take(), (Events{"X active", "group 1"}));
}

// endChange(false) throws the queued events away, so the following endChange(true) has nothing to
// send. Events queued without beginChange are delivered by the next endChange(true).
TEST(RootPermissionSet, EndChangeWithoutDeliveryDiscardsTheEvents) {
  SmartPointer<RootPermissionSet> root(new RootPermissionSet());
  SmartPointer<PermissionGroup> group(new PermissionGroup(1));
  Recorder recorder;
  recorder.listenTo(root->getPermissionEventSender(X));
  root->permissionActivityChanged(group, X);
  root->endChange(false);
  root->endChange(true);
  EXPECT_EQ(recorder.take(), Events{});
  root->permissionActivityChanged(group, MetaPermission(&defX, false));
  root->endChange(true);
  EXPECT_EQ(recorder.take(), (Events{"X inactive"}));
}

// The listener's change is applied at once, but its events are queued and delivered after the
// current ones, which is why Y's events follow the first "group 1".
TEST(RootPermissionSet, ChangesMadeByAListenerAreDeliveredInTheNextPass) {
  auto a = makeSet(u"a", {&X});
  auto b = makeSet(u"b", {&Y});
  Tree tree({a, b});
  Recorder recorder;
  recorder.listenTo(tree.root->getPermissionEventSender(X));
  recorder.listenTo(tree.root->getPermissionEventSender(Y));
  recorder.listenTo(tree.root->getPermissionEventSender(1));
  recorder.reaction = [&](PermissionEvent& event) {
    if (event.getKind() == PermissionEvent::PermissionInactive && event.getPermission()->getName() == u"X") {
      b->setActive(false);
      // The change itself is done at once; only its events wait.
      EXPECT_FALSE(tree.root->isPermitted(Y));
    }
  };
  a->setActive(false);
  EXPECT_EQ(recorder.take(), (Events{"X inactive", "group 1", "Y inactive", "group 1"}));
}

// A fatal exception from a listener leaves setActive and stops the delivery, but the change stays
// applied. The next change delivers normally.
TEST(RootPermissionSet, AListenerFailureEndsTheDeliveryButNotLaterOnes) {
  auto a = makeSet(u"a", {&X});
  auto b = makeSet(u"b", {&Y});
  Tree tree({a, b});
  Recorder recorder;
  recorder.listenTo(tree.root->getPermissionEventSender(X));
  recorder.listenTo(tree.root->getPermissionEventSender(Y));
  bool fail = true;
  recorder.reaction = [&](PermissionEvent&) {
    if (fail) raiseFatal(MSG_NullPointer, FNC_clone, CLS_Cloneable, "test", 1);
  };
  EXPECT_THROW(a->setActive(false), FatalException);
  EXPECT_FALSE(a->isActive());
  EXPECT_FALSE(tree.root->isPermitted(X));
  EXPECT_EQ(recorder.take(), (Events{"X inactive"}));
  fail = false;
  b->setActive(false);
  EXPECT_EQ(recorder.take(), (Events{"Y inactive"}));
}

// A non-fatal exception from one listener is dropped, and the next listener of the same sender
// still gets the event. setActive does not throw.
TEST(RootPermissionSet, ListenerExceptionsAreDroppedPerListener) {
  auto a = makeSet(u"a", {&X});
  Tree tree({a, makeSet(u"b", {&Y})});
  Recorder failing;
  Recorder after;
  failing.listenTo(tree.root->getPermissionEventSender(X));
  after.listenTo(tree.root->getPermissionEventSender(X));
  failing.reaction = [](PermissionEvent&) { raise(MSG_NullPointer, FNC_clone, CLS_Cloneable, "test", 1); };
  a->setActive(false);
  EXPECT_EQ(failing.take(), (Events{"X inactive"}));
  EXPECT_EQ(after.take(), (Events{"X inactive"}));
}

// Keeper holds each delivered event through a SmartPointer so its contents can be checked after
// delivery ends.
TEST(RootPermissionSet, EventContents) {
  auto a = makeSet(u"a", {&X});
  Tree tree({a, makeSet(u"b", {&Y})});
  std::vector<SmartPointer<PermissionEvent>> kept;
  struct Keeper {
    std::vector<SmartPointer<PermissionEvent>>* kept;
    bool onEvent(PermissionEvent& event) {
      kept->emplace_back(&event);
      return true;
    }
  } keeper{&kept};
  tree.root->getPermissionEventSender(X)->addListener(&keeper, &Keeper::onEvent);
  tree.root->getPermissionEventSender(1)->addListener(&keeper, &Keeper::onEvent);
  a->setActive(false);
  tree.root->getPermissionEventSender(X)->removeListener(&keeper, &Keeper::onEvent);
  tree.root->getPermissionEventSender(1)->removeListener(&keeper, &Keeper::onEvent);
  ASSERT_EQ(kept.size(), 2u);
  const Iid& id = tree.root->getInstanceId();
  const PermissionEvent& permission = *kept[0];
  EXPECT_EQ(permission.getKind(), PermissionEvent::PermissionInactive);
  // A permission event carries group id 0 and a copy of the permission reflecting its new,
  // inactive state. Both its sender and its originator are the root's instance id.
  EXPECT_EQ(permission.getGroupId(), 0);
  ASSERT_NE(permission.getPermission(), nullptr);
  EXPECT_EQ(permission.getPermission()->getKey(), X.getKey());
  EXPECT_FALSE(permission.getPermission()->isActive());
  EXPECT_EQ(permission.getSender(), id);
  EXPECT_EQ(permission.getOriginator(), id);
  EXPECT_EQ(permission.getClassId(), 0x2002Cu);
  EXPECT_EQ(permission.getClassName(), u"Notification");
  const WString dump = u"Notification, Sender = " + id.toString() + u", Originator = " + id.toString();
  WStringWriter writer;
  permission.dump(writer);
  EXPECT_EQ(writer.toWString(), dump);
  const PermissionEvent& group = *kept[1];
  EXPECT_EQ(group.getKind(), PermissionEvent::GroupChanged);
  EXPECT_EQ(group.getGroupId(), 1);
  EXPECT_EQ(group.getPermission(), nullptr);
  EXPECT_EQ(group.getSender(), id);
}

// Senders are made on first request and reused: one per group id and one per key, whatever the
// activity of the permission asked with. Group and key senders stay distinct.
TEST(RootPermissionSet, SendersAreMadeOncePerGroupAndKey) {
  SmartPointer<RootPermissionSet> root(new RootPermissionSet());
  PermissionEventSender* group = root->getPermissionEventSender(1);
  EXPECT_EQ(root->getPermissionEventSender(1), group);
  EXPECT_NE(root->getPermissionEventSender(2), group);
  PermissionEventSender* key = root->getPermissionEventSender(X);
  EXPECT_EQ(root->getPermissionEventSender(MetaPermission(&defX, false)), key);
  EXPECT_NE(root->getPermissionEventSender(Y), key);
  EXPECT_NE(key, group);
}

// --- The process-wide root set ------------------------------------------------------------------

class ApplicationPermissionSet : public testing::Test {
 protected:
  // Clearing the global set before and after each test keeps tests from seeing each other's
  // members.
  void SetUp() override { setApplicationPermissionSet(SmartPointer<PermissionSet>()); }
  void TearDown() override { setApplicationPermissionSet(SmartPointer<PermissionSet>()); }

  // Body pointers of the root's members, in member order, for direct comparison.
  static std::vector<PermissionSet*> members() {
    std::vector<PermissionSet*> sets;
    for (const auto& set : getRootPermissionSet()->getPermissionSets()) sets.push_back(set.getBody());
    return sets;
  }
};

// Installing makes the set the root's only member, owned and composed by the root. Installing null
// removes it, frees its owner and empties the root's groups.
TEST_F(ApplicationPermissionSet, InstallAndRemove) {
  EXPECT_FALSE(isPermitted(*LogWarningView));
  SmartPointer<PermissionSet> set = createDefaultLogItemPermissionSet();
  setApplicationPermissionSet(set);
  EXPECT_TRUE(isPermitted(*LogWarningView));
  // The default log item set grants the warning view but not the trace view.
  EXPECT_FALSE(isPermitted(*LogTraceView));
  EXPECT_EQ(members(), std::vector<PermissionSet*>{set.getBody()});
  EXPECT_EQ(set->getOwner(), getRootPermissionSet().getBody());
  EXPECT_TRUE(getRootPermissionSet()->hasBeenComposed());
  setApplicationPermissionSet(SmartPointer<PermissionSet>());
  EXPECT_FALSE(isPermitted(*LogWarningView));
  EXPECT_TRUE(members().empty());
  EXPECT_FALSE(set->hasOwner());
  EXPECT_TRUE(getRootPermissionSet()->allGroupsEmpty());
}

TEST_F(ApplicationPermissionSet, ANewSetReplacesTheOld) {
  auto first = makeSet(u"first", {&X});
  auto second = makeSet(u"second", {&Y});
  setApplicationPermissionSet(first);
  setApplicationPermissionSet(second);
  EXPECT_FALSE(isPermitted(X));
  EXPECT_TRUE(isPermitted(Y));
  EXPECT_EQ(members(), std::vector<PermissionSet*>{second.getBody()});
  EXPECT_FALSE(first->hasOwner());
}

// A previous set is replaced even when it left the root with nothing but empty groups.
TEST_F(ApplicationPermissionSet, ASetOfEmptyGroupsIsReplacedToo) {
  auto empty = makeSet(u"empty", {});
  empty->addGroup(SmartPointer<PermissionGroup>(new PermissionGroup(2)), true);
  setApplicationPermissionSet(empty);
  ASSERT_TRUE(getRootPermissionSet()->allGroupsEmpty());
  auto next = makeSet(u"next", {&X});
  setApplicationPermissionSet(next);
  EXPECT_EQ(members(), std::vector<PermissionSet*>{next.getBody()});
  EXPECT_FALSE(empty->hasOwner());
  EXPECT_FALSE(getRootPermissionSet()->findByName(u"empty").isValid());
  EXPECT_EQ(getRootPermissionSet()->findByName(u"next").getBody(), next.getBody());
}

// The global getPermissionEventSender returns the root's own senders, including for a group id
// that nothing uses.
void eventsThroughTheGlobalSenders() {
  auto a = makeSet(u"a", {&X});
  auto b = makeSet(u"b", {&Y});
  setApplicationPermissionSet(makeComposite(u"app", Or, {a, b}));
  Recorder recorder;
  EXPECT_EQ(getPermissionEventSender(X), getRootPermissionSet()->getPermissionEventSender(X));
  EXPECT_EQ(getPermissionEventSender(7), getRootPermissionSet()->getPermissionEventSender(7));
  recorder.listenTo(getPermissionEventSender(X));
  recorder.listenTo(getPermissionEventSender(1));
  a->setActive(false);
  EXPECT_EQ(recorder.take(), (Events{"X inactive", "group 1"}));
  EXPECT_FALSE(isPermitted(X));
  EXPECT_TRUE(isPermitted(Y));
  // The global set is cleared before the fresh process ends.
  setApplicationPermissionSet(SmartPointer<PermissionSet>());
}

// The global senders keep their listener support (and with it the event post thread) for the rest
// of the process: the scenario runs in a fresh one.
TEST_F(ApplicationPermissionSet, EventsThroughTheGlobalSenders) { zor::test::inFreshProcess(eventsThroughTheGlobalSenders); }

// Composition under the permission lock: a reader never sees a half-built set.
TEST_F(ApplicationPermissionSet, ComposingIsSafeAgainstConcurrentReaders) {
  // W is in a only, so its group is shared. X is in both members, so its group is a copy. Both
  // paths are rebuilt every round.
  auto set = makeComposite(u"app", Or, {makeSet(u"a", {&X, &W}), makeSet(u"b", {&X, &Y})});
  setApplicationPermissionSet(set);
  std::atomic<bool> stop{false};
  std::atomic<int> refused{0};
  std::atomic<int> started{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      started.fetch_add(1);
      while (!stop.load()) {
        if (!isPermitted(X) || !isPermitted(W) || isPermitted(Z)) refused.fetch_add(1);
      }
    });
  }
  while (started.load() < 3) std::this_thread::yield();
  // Each round recomposes the set, reinstalls it and recomposes the root. Readers must keep seeing
  // X and W granted and Z refused.
  for (int round = 0; round < 300; ++round) {
    set->compose();
    setApplicationPermissionSet(set);
    getRootPermissionSet()->compose();
  }
  stop.store(true);
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(refused.load(), 0);
}

}  // namespace
}  // namespace zor::base
