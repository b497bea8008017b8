/*
 * Exercises how Array elements act as link nodes. An element turned into an array becomes a node
 * that owns the nested array. Link children attached to an element are counted, announced and sent
 * its changes, and references in one array relay changes of their target as changes of their own
 * element. Removal, clearing and destruction unlink them again. Each Recorder watches one array
 * and turns every change into a text of kind, index, identifier if any, and "@" plus the path from
 * that array, such as "Value 0 @a.[0]". When recorders share one Journal, its order shows which
 * tree heard a change first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zor/base/array/arraychanges.h"
#include "zor/base/link/linkfakes.h"
#include "zor/base/array/array.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/event/customizablechange.h"
#include "zor/base/link/linkchild.h"
#include "zor/base/records.h"
#include "zor/base/value/referencevalue.h"
#include "zor/base/record/strictreference.h"
#include "zor/base/memory/weakpointer.h"

namespace zor::base {
namespace {

using test::HookedArray;
using test::LogCapture;
using test::Recorder;
using Journal = std::vector<std::string>;
using Texts = std::vector<std::string>;

// Originator handed to the changing calls and read back from the changes they cause; link
// announcements carry undefinedIid instead.
const Iid caller(7, 71);

// Splits a dotted text at each "." so that "in.b" names element b of element in, while a part such
// as "[1]" names a position.
SharedWStringList pathOf(const WString& text) { return SharedWStringList(text, u"."); }

// A reference value to the element at `path` of `root`, not yet linked.
std::unique_ptr<ReferenceValue> referenceTo(Array& root, const WString& path, std::int32_t type = ValueEnum::Int) {
  // The reference's base is root, so its path is resolved from root's top level; it links only
  // when getLinkedItem is first called, which is when the target's array records a Link change.
  return std::make_unique<ReferenceValue>(
      ArrayElementReference(TypeInfo::forType(type), pathOf(path), &root, linkkind::Plain));
}

// Dereferences both the value and its reference without checks, so id must name an element that
// holds a reference value.
Reference& referenceOf(Array& array, const WString& id) { return *array.getValue(id)->getReference(); }

// The element's node; a plain element becomes one, as when a path ends at it.
ArrayElementNode* nodeOf(Array& array, const WString& path) {
  // dynamic_cast yields null when the path resolves to something other than an element node, so
  // callers pass paths that end at an element.
  return dynamic_cast<ArrayElementNode*>(array.resolvePath(pathOf(path)));
}

// A link child that runs an action when its parent passes it a change.
class ActingChild : public LinkChild {
 public:
  // The kind reaches the node through LinkUsage; the loop over kinds below shows that only some
  // kinds are announced.
  explicit ActingChild(std::uint8_t kind = linkkind::Plain) : LinkChild(LinkUsage(kind)) {}
  // Counts each delivery before running the action, so a test can detach other children or remove
  // the element in the middle of a notification and then see who was reached.
  void onParentNotification(Notification&) override {
    ++calls;
    if (action) action();
  }
  int calls = 0;
  std::function<void()> action;
};

TEST(ArrayNode, SetTypeToArrayMakesANodeHoldingTheNestedArray) {
  SmartPointer<Array> array(new Array());
  array->addInt(u"a", 5, undefinedIid);
  array->setQuantityId(0, 3, undefinedIid);
  array->addInt(u"b", 6, undefinedIid);
  Recorder recorder(*array);
  // setType returns the former type; the int 5 and its quantity id 3 move into element 0 of a new
  // nested array, whose own id is the element's id.
  EXPECT_EQ(array->setType(0, ValueEnum::Array, caller), ValueEnum::Int);
  ArrayElementNode* node = array->getLink(u"a");
  SmartPointer<Array> nested = array->getArray(u"a");
  ASSERT_TRUE(nested.isValid());
  EXPECT_EQ(nested->getOwner(), static_cast<PathNode*>(node));
  ASSERT_EQ(nested->size(), 1u);
  EXPECT_EQ(nested->getInt(0), 5);
  EXPECT_EQ(nested->getQuantityId(0), 3);
  EXPECT_EQ(nested->getOwnId(), u"a");
  // The nested array's change climbs through its owner node, so the outer recorder hears it with
  // the path a.[0], after the Type change.
  nested->setInt(0, 7, caller);
  EXPECT_EQ(recorder.texts, (Texts{"Type 0 a @a", "Value 0 @a.[0]"}));
  // The node stays a node when the type goes back.
  array->setType(0, ValueEnum::Int, caller);
  // Turning back to Int takes the nested element 0, now 7, as the value and releases the nested
  // array, which lives on through the test's pointer but has no owner.
  EXPECT_EQ(array->getInt(u"a"), 7);
  EXPECT_EQ(nested->getOwner(), nullptr);
}

TEST(ArrayNode, HolderFormsAddArraysStorablesAndReferences) {
  SmartPointer<Array> array(new Array());
  SmartPointer<Array> first(new Array());
  SmartPointer<Array> second(new Array());
  array->addInt(u"e", 1, undefinedIid);
  // Each add returns the index of the new element: first lands at 1, s at 2 and r at 3.
  EXPECT_EQ(array->addArray(first, undefinedIid), 1);
  EXPECT_EQ(array->add(u"s", second, undefinedIid), 2);
  EXPECT_EQ(array->addReference(u"r", *referenceTo(*array, u"e")->getReference(), undefinedIid), 3);
  // Inserting at 0 shifts every element up one, so first, added at 1, is found at 2 below.
  array->insertArray(0, u"i", SmartPointer<Array>(new Array()), undefinedIid);
  EXPECT_EQ(first->getOwner(), static_cast<PathNode*>(array->getLink(2u)));
  EXPECT_EQ(second->getOwnId(), u"s");
  EXPECT_EQ(array->getType(u"r"), ValueEnum::Reference);
  EXPECT_EQ(array->getType(u"i"), ValueEnum::Array);
  // Equal bodies show that element s now holds first itself.
  array->setArray(u"s", first, undefinedIid);
  EXPECT_EQ(array->getArray(u"s").getBody(), first.getBody());
  // After the insert, index 1 holds the int e; setArray changes its type as well as its content.
  array->setArray(1, SmartPointer<Array>(new Array()), undefinedIid);
  EXPECT_EQ(array->getType(1), ValueEnum::Array);
}

// A change sent to the links of an element reaches the tree of each reference as a change of the
// element that holds the reference.
TEST(ArrayNode, ChangesOfALinkedElementArriveAsChangesOfTheReferencingElement) {
  SmartPointer<Array> a(new Array());
  a->addInt(u"x", 0, undefinedIid);
  a->addInt(u"e", 1, undefinedIid);
  SmartPointer<Array> b(new Array());
  b->addInt(0, undefinedIid);
  b->addInt(1, undefinedIid);
  // The unnamed reference sits at index 2 and r at 3, both pointing at a's element e.
  b->add(referenceTo(*a, u"e"), undefinedIid);
  b->add(u"r", referenceTo(*a, u"e"), undefinedIid);
  Journal journal;
  Recorder recordA(*a, &journal, "A");
  Recorder recordB(*b, &journal, "B");
  // Linking happens on getLinkedItem; each call makes A record a Link of e, which gives the link
  // count of 2.
  b->getValue(2u)->getReference()->getLinkedItem();
  referenceOf(*b, u"r").getLinkedItem();
  EXPECT_EQ(a->getLinkCount(u"e"), 2u);
  EXPECT_EQ(journal, (Journal{"A: Link 1 e @e", "A: Link 1 e @e"}));
  journal.clear();
  // The referencing elements in B hear the change before A's own recorder, each as a Value change
  // of the element that holds the reference.
  a->setInt(u"e", 5, caller);
  EXPECT_EQ(journal, (Journal{"B: Value 2 @[2]", "B: Value 3 r @r", "A: Value 1 e @e"}));
  // The copies that reached B carry A's sender and the caller.
  ASSERT_EQ(recordB.changes.size(), 2u);
  EXPECT_EQ(recordB.changes[0]->getSender(), a->getIid());
  EXPECT_EQ(recordB.changes[0]->getOriginator(), caller);
  EXPECT_FALSE(recordB.changes[0]->needsAdjustment());
  // Reading r through the reference now yields the new 5.
  EXPECT_EQ(b->getInt(u"r"), 5);

  // Renaming the target reaches the reference with the old name as id1 of the original change.
  journal.clear();
  // With noNotification nothing is sent, so the journal below shows the rename alone.
  a->setQuantityId(1, 4, noNotification);
  a->setId(u"e", u"f", caller);
  // B hears no change for the rename, yet its reference's path follows to the new name.
  EXPECT_EQ(journal, Journal{"A: Id 1 e>f @e"});
  EXPECT_EQ(referenceOf(*b, u"r").getPath().join(), u"f");

  // Removing the target: the links hear Remove, the references let go of it with Unlink.
  journal.clear();
  // Order: each link hears Remove, then A's own Remove, then each reference unlinks, then A's size
  // change.
  a->remove(u"f", caller);
  EXPECT_EQ(journal, (Journal{"B: Remove 2 @[2]", "B: Remove 3 r @r", "A: Remove 1 f @f", "B: Unlink 2 @[2]",
                              "B: Unlink 3 r @r", "A: Size"}));
  EXPECT_FALSE(referenceOf(*b, u"r").isLinked());
}

TEST(ArrayNode, LinksOfKindsOneTwoFourAndFiveAreAnnounced) {
  Journal journal;
  SmartPointer<HookedArray> array(new HookedArray(journal));
  array->addInt(u"e", 1, undefinedIid);
  array->addInt(2, undefinedIid);
  Recorder recorder(*array, &journal);
  journal.clear();
  // Eight kinds are each attached and detached once, but the journal holds four rounds, so the
  // other kinds come and go unannounced. In each round the HookedArray's hook entry comes before
  // the recorder's change.
  for (std::uint8_t kind = 0; kind < 8; ++kind) {
    ActingChild child(kind);
    child.setParent(nodeOf(*array, u"e"), true);
    child.detach(true);
  }
  EXPECT_EQ(journal, (Journal{"linkAdded 0 e", "Link 0 e @e", "linkRemoved 0 e", "Unlink 0 e @e",
                              "linkAdded 0 e", "Link 0 e @e", "linkRemoved 0 e", "Unlink 0 e @e",
                              "linkAdded 0 e", "Link 0 e @e", "linkRemoved 0 e", "Unlink 0 e @e",
                              "linkAdded 0 e", "Link 0 e @e", "linkRemoved 0 e", "Unlink 0 e @e"}));
  // Links are announced without originator; an element without identifier by its position.
  EXPECT_EQ(recorder.changes[1]->getOriginator(), undefinedIid);
  journal.clear();
  DynamicDependencyLinkChild dependency;
  // Two children join element 1, which has no identifier. Only one announcement appears, while
  // getLinkCount counts both, so the count includes unannounced links.
  dependency.setParent(nodeOf(*array, u"[1]"), true);
  ActingChild plain;
  plain.setParent(nodeOf(*array, u"[1]"), true);
  EXPECT_EQ(journal, (Journal{"linkAdded 1", "Link 1 @[1]"}));
  EXPECT_EQ(array->getLinkCount(1u), 2u);
}

TEST(ArrayNode, AnElementChildTellsItsOwnerWhenItLeaves) {
  SmartPointer<Array> array(new Array());
  array->addInt(u"e", 1, undefinedIid);
  test::RecordingNode owner;
  // The child is given an owner; only when it leaves does the owner receive anything.
  ArrayElementChild child(LinkUsage(linkkind::Plain), &owner);
  child.setParent(nodeOf(*array, u"e"), true);
  EXPECT_TRUE(owner.received.empty());
  // detach returns true when it left a parent and false when there was none to leave.
  EXPECT_TRUE(child.detach(true));
  EXPECT_FALSE(child.detach(true));
  ASSERT_EQ(owner.received.size(), 1u);
  ASSERT_TRUE(owner.received[0]->isKindOf(classid::ArrayChange));
  const auto& unlink = static_cast<const ArrayChange&>(*owner.received[0]);
  EXPECT_EQ(unlink.getKind(), ArrayChange::Unlink);
  // The Unlink the owner gets has neither sender nor originator.
  EXPECT_EQ(unlink.getSender(), undefinedIid);
  EXPECT_EQ(unlink.getOriginator(), undefinedIid);
  EXPECT_EQ(array->getLinkCount(u"e"), 0u);
}

TEST(ArrayNode, ChildrenThatLeaveDuringADeliveryAreSkippedAndLogged) {
  SmartPointer<Array> array(new Array());
  array->addInt(u"e", 1, undefinedIid);
  ArrayElementNode* node = nodeOf(*array, u"e");
  ActingChild first;
  ActingChild second;
  ActingChild third;
  for (ActingChild* child : {&first, &second, &third}) child->setParent(node, true);
  // First's action detaches second while the node is still delivering this change.
  first.action = [&] { second.detach(true); };
  LogCapture log;
  array->setInt(u"e", 2, caller);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 0);
  EXPECT_EQ(third.calls, 1) << "no child after the one that left is skipped";
  // Two log entries: one whose cause is the busy notification, then an Error from notifyChildren
  // about the children changing during delivery.
  ASSERT_EQ(log.items().size(), 2u);
  ASSERT_NE(log.items()[0]->getCause(), nullptr);
  EXPECT_EQ(log.items()[0]->getCause()->getReason(), &MSG_NotificationBusy);
  EXPECT_EQ(log.items()[1]->getReason(), &MSG_ChildrenChangedDuringNotification);
  EXPECT_EQ(log.items()[1]->getClass(), &CLS_ArrayElementNode);
  EXPECT_EQ(log.items()[1]->getFunction(), &FNC_notifyChildren);
  EXPECT_STREQ(log.items()[1]->getFile(), "base/arrayelementnode");
  EXPECT_EQ(log.items()[1]->getLine(), 222);
  EXPECT_EQ(log.items()[1]->getType(), logtype::Error);
  // The busy flag is cleared once delivery ends, even after the error.
  EXPECT_FALSE(node->isNotificationBusy());
}

TEST(ArrayNode, ANodeMayDieWhileItNotifiesItsLinks) {
  SmartPointer<Array> array(new Array());
  array->addInt(u"e", 1, undefinedIid);
  array->addInt(u"f", 1, undefinedIid);
  ActingChild first;
  ActingChild second;
  first.setParent(nodeOf(*array, u"e"), true);
  second.setParent(nodeOf(*array, u"e"), true);
  // First's action removes the very element whose node is delivering, without notification.
  first.action = [&] { array->remove(u"e", noNotification); };
  Recorder recorder(*array);
  array->setInt(u"e", 2, caller);
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 0);
  // Removing the element detached second before it could be reached.
  EXPECT_EQ(second.getParent(), nullptr);
  EXPECT_EQ(array->size(), 1u);
  // What the changed element still had to say is said with its place at the time of the change.
  EXPECT_EQ(recorder.texts, Texts{"Value 0 e @e"});
}

// An array that holds a reference to the node that holds it: a change coming up from below goes round
// the cycle once and stops where it started.
TEST(ArrayNode, ChangesGoRoundACycleOfReferencesOnce) {
  SmartPointer<Array> a(new Array());
  SmartPointer<Array> inner(new Array());
  SmartPointer<Array> c(new Array());
  a->addArray(u"x", inner, undefinedIid);
  inner->addArray(u"c", c, undefinedIid);
  // z refers to a.x, the node that holds inner, so a.x, inner and z form a loop.
  inner->add(u"z", referenceTo(*a, u"x", ValueEnum::Array), undefinedIid);
  // Linking z lets inner's changes travel round the loop.
  referenceOf(*inner, u"z").getLinkedItem();
  Journal journal;
  Recorder recordA(*a, &journal, "A");
  Recorder recordInner(*inner, &journal, "I");
  // Each change of c reaches inner directly (c.[0]), then through z (z.c.[0]), then A through x,
  // and stops there. Add and Size each take that route.
  c->addInt(1, caller);
  EXPECT_EQ(journal, (Journal{"I: Add 0 @c.[0]", "I: Add 0 @z.c.[0]", "A: Add 0 @x.c.[0]", "I: Size @c",
                              "I: Size @z.c", "A: Size @x.c"}));

  // Other notifications cannot tell their rounds apart: the depth of forwarding ends them.
  LogCapture log;
  // Sent up from c's node, this change keeps being forwarded until the busy check stops it,
  // leaving one log item whose cause names onNotifyBack.
  SmartPointer<Notification> other(new CustomizableChange(Iid(9, 9), caller, 1));
  (inner->getLink(u"c"))->onNotifyBack(*other);
  ASSERT_EQ(log.items().size(), 1u);
  const LogItemBase* cause = log.items()[0]->getCause();
  ASSERT_NE(cause, nullptr);
  EXPECT_EQ(cause->getReason(), &MSG_NotificationBusy);
  EXPECT_EQ(cause->getClass(), &CLS_ArrayElementNode);
  EXPECT_EQ(cause->getFunction(), &FNC_onNotifyBack);
}

// Destroying or clearing an array whose elements refer to each other sends nothing into it.
TEST(ArrayNode, DestructionAndClearSendNothingIntoTheDyingArray) {
  // Runs twice: once destroying the array, once clearing it.
  for (const bool clear : {false, true}) {
    Journal journal;
    SmartPointer<HookedArray> array(new HookedArray(journal));
    SmartPointer<Array> inner(new Array());
    // r is added before its target e and refers to it inside the same array; inner, held at n,
    // refers up to both r and e.
    array->add(u"r", referenceTo(*array, u"e"), undefinedIid);
    array->addInt(u"e", 1, undefinedIid);
    array->addArray(u"n", inner, undefinedIid);
    inner->add(u"up", referenceTo(*array, u"r", ValueEnum::Reference), undefinedIid);
    inner->add(u"e2", referenceTo(*array, u"e"), undefinedIid);
    // Only r and e2 are linked; up stays unlinked.
    referenceOf(*array, u"r").getLinkedItem();
    referenceOf(*inner, u"e2").getLinkedItem();
    Recorder recordInner(*inner, &journal, "I");
    journal.clear();
    if (clear) {
      Recorder recorder(*array, &journal, "A");
      array->clear(caller);
      // A hears only Clear and Size; inner, kept alive by the test's pointer, hears the unlink of
      // its reference into the cleared array.
      EXPECT_EQ(journal, (Journal{"I: Unlink 1 e2 @e2", "A: Clear", "A: Size"}));
    } else {
      // The weak pointer watches the array without keeping it alive, so release drops the last
      // strong hold and destroys it.
      WeakPointer<Array> watch(array.getBody());
      array.release();
      EXPECT_FALSE(watch.lock().isValid());
      EXPECT_EQ(journal, Journal{"I: Unlink 1 e2 @e2"});
    }
    // In both runs inner ends up without an owner and e2 without a target.
    EXPECT_EQ(inner->getOwner(), nullptr);
    EXPECT_FALSE(referenceOf(*inner, u"e2").isLinked());
  }
}

TEST(ArrayNode, LinksAreRemovedOnRequest) {
  SmartPointer<Array> outer(new Array());
  SmartPointer<Array> inner(new Array());
  outer->addInt(u"a", 1, undefinedIid);
  outer->addArray(u"in", inner, undefinedIid);
  inner->addInt(u"b", 2, undefinedIid);
  ActingChild onA;
  ActingChild onIn;
  ActingChild onB;
  onA.setParent(nodeOf(*outer, u"a"), true);
  onIn.setParent(outer->getLink(u"in"), true);
  onB.setParent(nodeOf(*inner, u"b"), true);

  SmartPointer<ArrayChange> event(new ArrayChange(ArrayChange::General, undefinedIid, undefinedIid));
  // notifyLinksAt delivers straight to the links of one element: 0 reaches onA, while 7, past the
  // end, reaches nobody and raises nothing.
  outer->notifyLinksAt(0, *event);
  outer->notifyLinksAt(7, *event);
  EXPECT_EQ(onA.calls, 1);

  // removeOwnLinks clears the links of the element that holds the array, here outer's in, and
  // leaves outer's other elements alone.
  inner->removeOwnLinks();
  EXPECT_EQ(onIn.getParent(), nullptr);
  EXPECT_NE(onA.getParent(), nullptr);
  // false limits the removal to outer's own elements; true also reaches into nested arrays such as
  // inner.
  outer->removeAllLinks(false);
  EXPECT_EQ(onA.getParent(), nullptr);
  EXPECT_NE(onB.getParent(), nullptr);
  outer->removeAllLinks(true);
  EXPECT_EQ(onB.getParent(), nullptr);
  outer->removeOwnLinks();  // a root: nothing
}

TEST(ArrayNode, ElementReferencesLeadFromTheBaseToTheElement) {
  SmartPointer<Array> outer(new Array());
  SmartPointer<Array> inner(new Array());
  outer->addArray(u"in", inner, undefinedIid);
  inner->addInt(5, undefinedIid);
  inner->addInt(u"b", 6, undefinedIid);
  Recorder recorder(*inner);
  // Without a base the reference starts at the outermost array, so its path runs from outer
  // through in to b; it stays unlinked and nothing is recorded.
  std::unique_ptr<ArrayElementReference> fromRoot = inner->getElementReference(1, nullptr, false, linkkind::Plain);
  EXPECT_EQ(fromRoot->getBase(), static_cast<LinkParentBase*>(outer.getBody()));
  EXPECT_FALSE(fromRoot->isLinked());
  EXPECT_EQ(fromRoot->getPath().join(), u"in.b");
  EXPECT_TRUE(recorder.texts.empty());
  // With inner as base and linking requested, the path is just the position of the unnamed
  // element, the kind is kept as given, and inner records a Link at once.
  std::unique_ptr<ArrayElementReference> fromInner = inner->getElementReference(0, inner.getBody(), true, 2);
  EXPECT_TRUE(fromInner->isLinked());
  EXPECT_EQ(fromInner->getKind(), 2);
  EXPECT_EQ(fromInner->getPath().join(), u"[0]");
  EXPECT_EQ(fromInner->getLinkedValue()->toInt(false), 5);
  EXPECT_EQ(recorder.texts, Texts{"Link 0 @[0]"});
  // Destroying a linked reference unlinks it, which inner records.
  fromInner.reset();
  EXPECT_EQ(recorder.texts, (Texts{"Link 0 @[0]", "Unlink 0 @[0]"}));
  try {
    // Index 2 is one past the end of inner's two elements; the failure names getLinkCount as its
    // function.
    inner->getElementReference(2, nullptr, false, 1);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& failure) {
    EXPECT_EQ(failure.getReason(), &MSG_IndexOutOfRange);
    EXPECT_EQ(failure.getFunction(), &FNC_getLinkCount);
  }
}

}  // namespace
}  // namespace zor::base
