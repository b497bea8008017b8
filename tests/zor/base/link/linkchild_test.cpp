/*
 * Tests LinkUsage's one-byte packing and how LinkChild and its subclasses attach to a LinkParent:
 * setParent, detach, copying, clone, makeNew and the handling of parent notifications. TestParent
 * from linkfakes.h stands in as the parent, and childrenOf reads its children list in order. The
 * tests show that a child copy joins the original's parent at the end of its list and that
 * destroying a child removes it from that list. makeNew gives an unattached child of usage 1.
 * Among the child classes shown, only ArrayElementChild passes a copy of a parent notification to
 * its owner.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "zor/base/link/linkfakes.h"
#include "support/raised.h"
#include "zor/base/records.h"
#include "zor/exception.h"
#include "zor/records.h"

namespace zor::base {
namespace {

using test::childrenOf;
using test::TestParent;

TEST(LinkUsage, KindAndFlagShareOneByte) {
  struct Row {
    std::uint8_t kind;
    bool flag;
    std::uint8_t usage;
  };
  // The kind takes the low 7 bits and the flag the top bit. For example, kind 3 with the flag
  // gives 0x83, and kind 0xFF without it drops to 0x7F.
  for (const Row& row : {Row{1, false, 0x01}, Row{3, true, 0x83}, Row{0x7F, false, 0x7F}, Row{0xFF, false, 0x7F},
                         Row{0, true, 0x80}}) {
    LinkUsage usage(row.kind, row.flag);
    EXPECT_EQ(usage.getUsage(), row.usage) << int(row.kind);
    EXPECT_EQ(usage.getKind(), row.usage & 0x7F);
    EXPECT_EQ(usage.isFlagSet(), row.flag);
  }
  LinkUsage usage(5, true);
  usage.setKind(2);
  EXPECT_EQ(usage.getUsage(), 0x82);
  usage.setFlag(false);
  EXPECT_EQ(usage.getUsage(), 0x02);
  usage.setFlag(true);
  // The flag set just before is kept: 0x80 | 5 = 0x85.
  usage.setKind(0x85);  // only the low 7 bits make the kind
  EXPECT_EQ(usage.getUsage(), 0x85);
}

// A LinkChild is a kind of its own class id and of 0x2001C. It starts as kind 1 with no flag,
// parent or owner. DynamicDependencyLinkChild adds its own id and starts as kind 3.
TEST(LinkChild, Identity) {
  LinkChild child;
  EXPECT_EQ(child.getClassId(), 0x2001Du);
  EXPECT_EQ(child.getClassName(), u"LinkChild");
  EXPECT_TRUE(child.isKindOf(0x2001D));
  EXPECT_TRUE(child.isKindOf(0x2001C));
  EXPECT_FALSE(child.isKindOf(0x10005));
  EXPECT_EQ(child.getKind(), 1);
  EXPECT_FALSE(child.isFlagSet());
  EXPECT_EQ(child.getParent(), nullptr);
  EXPECT_EQ(child.getOwner(), nullptr);

  DynamicDependencyLinkChild dynamic;
  EXPECT_EQ(dynamic.getClassId(), 0x2005Fu);
  EXPECT_EQ(dynamic.getClassName(), u"DynamicDependencyLinkChild");
  for (Uid uid : {0x2005Fu, 0x2001Du, 0x2001Cu}) EXPECT_TRUE(dynamic.isKindOf(uid)) << uid;
  EXPECT_EQ(dynamic.getKind(), 3);
}

TEST(LinkChild, SetParentAttachesBothSides) {
  TestParent parent;
  LinkChild child;
  // setParent returns true only when the parent actually changes, so null on an unattached child
  // gives false.
  EXPECT_FALSE(child.setParent(nullptr, true));
  EXPECT_TRUE(child.setParent(&parent, true));
  EXPECT_EQ(child.getParent(), &parent);
  EXPECT_EQ(childrenOf(parent), (std::vector<LinkChildBase*>{&child}));

  // To the current parent: nothing changes.
  EXPECT_FALSE(child.setParent(&parent, true));
  EXPECT_EQ(childrenOf(parent), (std::vector<LinkChildBase*>{&child}));
}

TEST(LinkChild, SetParentMovesToTheEndOfTheNewParent) {
  TestParent first, second;
  LinkChild child, other;
  child.setParent(&first, true);
  other.setParent(&second, true);
  // Moving removes the child from the first parent and appends it after the second parent's
  // existing child.
  EXPECT_TRUE(child.setParent(&second, true));
  EXPECT_EQ(child.getParent(), &second);
  EXPECT_EQ(first.getChildCount(), 0u);
  EXPECT_EQ(childrenOf(second), (std::vector<LinkChildBase*>{&other, &child}));
}

TEST(LinkChild, SetParentWithoutNotifyLeavesTheParentToItself) {
  TestParent parent;
  LinkChild child;
  // With notify false, only the child's pointer is set. The final detach(false) clears it without
  // calling a parent that never listed the child.
  EXPECT_TRUE(child.setParent(&parent, false));
  EXPECT_EQ(child.getParent(), &parent);
  EXPECT_EQ(parent.getChildCount(), 0u);
  child.detach(false);
}

TEST(LinkChild, Detach) {
  TestParent parent;
  LinkChild child;
  // detach returns false whenever there is no parent.
  EXPECT_FALSE(child.detach(true));
  child.setParent(&parent, true);
  EXPECT_TRUE(child.detach(true));
  EXPECT_EQ(child.getParent(), nullptr);
  EXPECT_EQ(parent.getChildCount(), 0u);
  EXPECT_FALSE(child.detach(true));

  child.setParent(&parent, true);
  EXPECT_TRUE(child.detach(false));  // the parent's call back
  EXPECT_EQ(child.getParent(), nullptr);
  EXPECT_EQ(parent.getChildCount(), 1u);
  // detach(false) left the parent's entry in place; removeChild with false drops it without
  // calling back into the child.
  parent.removeChild(&child, false);
}

TEST(LinkChild, CopyAttachesToTheSameParent) {
  TestParent owner;
  TestParent parent;
  LinkChild child(LinkUsage(7, true), &owner);
  child.setParent(&parent, true);

  // The copy takes the usage 0x87 and the parent, is appended after the original, and gets no
  // owner.
  LinkChild copy(child);
  EXPECT_EQ(copy.getParent(), &parent);
  EXPECT_EQ(copy.getUsage(), 0x87);
  EXPECT_EQ(copy.getOwner(), nullptr);
  EXPECT_EQ(child.getParent(), &parent);
  EXPECT_EQ(childrenOf(parent), (std::vector<LinkChildBase*>{&child, &copy}));

  std::unique_ptr<LinkChild> clone = cloneAs<LinkChild>(child);
  EXPECT_EQ(clone->getParent(), &parent);
  EXPECT_EQ(clone->getUsage(), 0x87);
  EXPECT_EQ(parent.getChildCount(), 3u);
  // Destroying the clone takes it off the parent's list again.
  clone.reset();
  EXPECT_EQ(childrenOf(parent), (std::vector<LinkChildBase*>{&child, &copy}));

  LinkChild loose;
  LinkChild looseCopy(loose);
  EXPECT_EQ(looseCopy.getParent(), nullptr);
}

// A parent whose addChild fails after listing the child.
class RefusingParent : public TestParent {
 public:
  bool refuse = false;
  // The child is listed before the raise, so the exception leaves the copy constructor with the
  // copy still in the parent's list.
  bool addChild(LinkChildBase* child, bool notifyChild) override {
    bool added = TestParent::addChild(child, notifyChild);
    if (refuse) raise(MSG_CanNotConvert, FNC_makeNew, CLS_LinkParent, "test", 1);
    return added;
  }
};

// The failing copy's list entry must be undone: afterwards the parent lists only the original.
TEST(LinkChild, AFailedCopyIsNotLeftAttached) {
  RefusingParent parent;
  LinkChild child;
  child.setParent(&parent, true);
  parent.refuse = true;
  auto raised = zor::test::raised([&] { LinkChild copy(child); });
  ASSERT_TRUE(raised.has_value());
  EXPECT_EQ(raised->getReason(), &MSG_CanNotConvert);
  EXPECT_EQ(childrenOf(parent), (std::vector<LinkChildBase*>{&child}));
}

TEST(LinkChild, MakeNewGivesAnUnattachedChildOfKind1) {
  TestParent parent;
  LinkChild child(LinkUsage(5, true));
  child.setParent(&parent, true);
  // The source has usage 0x85 and a parent, but the new child gets usage 1 and no parent, and the
  // parent still counts one child.
  std::unique_ptr<LinkChildBase> made = child.makeNew();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getClassId(), LinkChild::classUid);
  EXPECT_EQ(made->getUsage(), 1);
  EXPECT_EQ(made->getParent(), nullptr);
  EXPECT_EQ(parent.getChildCount(), 1u);
}

class NullMakingChild : public LinkChild {
 public:
  // Returning null must make makeNew raise rather than hand back an empty pointer.
  LinkChild* makeNewDerived() const override { return nullptr; }
};

// makeNew refuses both a null result and a result whose class differs from the source's. The
// raised record is pinned to its reason, number, class, function, file and line.
TEST(LinkChild, MakeNewRefusesAWrongResult) {
  TestParent parent;
  DynamicDependencyLinkChild dynamic;  // makes a plain LinkChild
  NullMakingChild nullMaking;
  for (const LinkChildBase* child : std::vector<const LinkChildBase*>{&dynamic, &nullMaking}) {
    auto raised = zor::test::raised([&] { child->makeNew(); });
    ASSERT_TRUE(raised.has_value());
    EXPECT_EQ(raised->getReason(), &MSG_MakeNewDerivedNotImplemented);
    EXPECT_EQ(raised->getReasonText(), u"Internal Error: makeNewDerived() was not implemented correctly.");
    EXPECT_EQ(raised->getReason()->number, 213);
    EXPECT_EQ(raised->getClass(), &CLS_LinkChildBase);
    EXPECT_EQ(raised->getFunction(), &FNC_makeNew);
    EXPECT_STREQ(raised->getFile(), "base/linkchildbase");
    EXPECT_EQ(raised->getLine(), 57);
    EXPECT_EQ(raised->getType(), logtype::Error);
  }
}

TEST(DynamicDependencyLinkChild, CopyConstructorKeepsItemAndParent) {
  // The item is only pointed at, never used.
  alignas(8) char storage[8];
  auto* item = reinterpret_cast<DynamicDependencyItem*>(storage);
  TestParent parent;
  DynamicDependencyLinkChild child(item);
  EXPECT_EQ(child.getItem(), item);
  child.setParent(&parent, true);

  // The copy shares the item pointer and joins the same parent as another kind-3 child.
  DynamicDependencyLinkChild copy(child);
  EXPECT_EQ(copy.getItem(), item);
  EXPECT_EQ(copy.getParent(), &parent);
  EXPECT_EQ(copy.getKind(), 3);
  EXPECT_EQ(parent.countChildrenOfKind(3), 2u);

  // As the value of the ordered maps of a dependency list.
  std::multimap<std::uint32_t, DynamicDependencyLinkChild> holders;
  // Each emplace copy-constructs a holder that attaches to the parent (2 to 4), and clear destroys
  // them, which detaches them again (back to 2).
  holders.emplace(4, child);
  holders.emplace(2, copy);
  EXPECT_EQ(parent.countChildrenOfKind(3), 4u);
  holders.clear();
  EXPECT_EQ(parent.countChildrenOfKind(3), 2u);
}

TEST(DynamicDependencyLinkChild, CloneIsRefused) {
  TestParent parent;
  DynamicDependencyLinkChild child;
  child.setParent(&parent, true);
  // clone raises MSG_CloneNotImplemented for this class.
  auto raised = zor::test::raised([&] { child.clone(); });
  ASSERT_TRUE(raised.has_value());
  EXPECT_EQ(raised->getReason(), &MSG_CloneNotImplemented);
  // The wrong copy has gone and left the parent.
  EXPECT_EQ(childrenOf(parent), (std::vector<LinkChildBase*>{&child}));
}

// ArrayElementChild reports LinkChild's class id and name rather than an identity of its own.
TEST(ArrayElementChild, KeepsTheIdentityOfLinkChild) {
  ArrayElementChild child;
  EXPECT_EQ(child.getClassId(), 0x2001Du);
  EXPECT_EQ(child.getClassName(), u"LinkChild");
  EXPECT_EQ(child.getKind(), 1);
}

TEST(ArrayElementChild, CloneAndMakeNew) {
  TestParent parent;
  ArrayElementChild child(LinkUsage(4, true));
  child.setParent(&parent, true);

  // The clone keeps the dynamic type ArrayElementChild and the usage 0x84, and joins the parent as
  // a second child.
  std::unique_ptr<LinkChild> clone = cloneAs<LinkChild>(child);
  EXPECT_NE(dynamic_cast<ArrayElementChild*>(clone.get()), nullptr);
  EXPECT_EQ(clone->getParent(), &parent);
  EXPECT_EQ(clone->getUsage(), 0x84);
  EXPECT_EQ(parent.getChildCount(), 2u);

  // makeNew also keeps the dynamic type, with usage 1 and no parent.
  std::unique_ptr<LinkChildBase> made = child.makeNew();
  EXPECT_NE(dynamic_cast<ArrayElementChild*>(made.get()), nullptr);
  EXPECT_EQ(made->getUsage(), 1);
  EXPECT_EQ(made->getParent(), nullptr);
}

TEST(ArrayElementChild, PassesACopyOfTheParentsNotificationToItsOwner) {
  test::RecordingNode owner;
  ArrayElementChild child(LinkUsage(linkkind::Plain), &owner);
  // The event carries Event::postedFlag | 2, so the test can check that the copy drops the posted
  // bit but keeps the 2.
  SmartPointer<ChangeEvent> event(
      new ChangeEvent(Event::postedFlag | 2, Iid(3, 4), Iid(5, 6), 7, u"a", u"b", u"c", u"d", u"e"));
  child.onParentNotification(*event);

  ASSERT_EQ(owner.received.size(), 1u);
  const Notification* received = owner.received[0].getBody();
  EXPECT_NE(received, event.getBody());
  const auto* copy = dynamic_cast<const ChangeEvent*>(received);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getSender(), Iid(3, 4));
  EXPECT_EQ(copy->getOriginator(), Iid(5, 6));
  EXPECT_EQ(copy->getKind(), 7);
  EXPECT_EQ(copy->getText(4), u"e");
  EXPECT_EQ(copy->getFlags(), 2u);  // a copy is never posted
  EXPECT_TRUE(event->isPosted());
  // Each count of 1 means only its holder keeps the object: the test's SmartPointer for the event,
  // and the owner's received vector for the copy.
  EXPECT_EQ(event->getReferenceCount(), 1u);
  EXPECT_EQ(received->getReferenceCount(), 1u);  // only the owner keeps it

  // Without an owner the copy goes nowhere and is released.
  ArrayElementChild loose;
  // Without an owner, the copy is released inside the call and the original's reference count
  // stays 1.
  loose.onParentNotification(*event);
  EXPECT_EQ(event->getReferenceCount(), 1u);
}

// A plain Notification cannot be copied, so forwarding raises
// MSG_FunctionMustBeImplementedBySubclass and the owner receives nothing.
TEST(ArrayElementChild, ANotificationThatCannotBeCopiedIsRefused) {
  test::RecordingNode owner;
  ArrayElementChild child(LinkUsage(linkkind::Plain), &owner);
  SmartPointer<Notification> event(new Notification(Iid(1, 1), undefinedIid));
  auto raised = zor::test::raised([&] { child.onParentNotification(*event); });
  ASSERT_TRUE(raised.has_value());
  EXPECT_EQ(raised->getReason(), &MSG_FunctionMustBeImplementedBySubclass);
  EXPECT_TRUE(owner.received.empty());
}

// Unlike ArrayElementChild, a plain LinkChild and a DynamicDependencyLinkChild pass nothing to
// their owner.
TEST(LinkChild, IgnoresTheParentsNotifications) {
  test::RecordingNode owner;
  LinkChild plain(LinkUsage(linkkind::Plain), &owner);
  DynamicDependencyLinkChild dynamic(nullptr, &owner);
  SmartPointer<ChangeEvent> event(new ChangeEvent(Iid(3, 4), undefinedIid, 1, u"", u"", u"", u"", u""));
  plain.onParentNotification(*event);
  dynamic.onParentNotification(*event);
  EXPECT_TRUE(owner.received.empty());
}

}  // namespace
}  // namespace zor::base
