/*
 * Tests LinkParent's list of children, using TestParent, childrenOf and LogCapture from
 * linkfakes.h. The list keeps its order, refuses duplicates, detaches a child on removeChild,
 * removeAllChildren or the parent's destruction, and never deletes a child. It must stay fast for
 * 100000 children. While the notification-busy flag is set, each change is logged and still made.
 * removeAllChildren must cope with a detach that destroys another listed child or that raises.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "zor/base/link/linkfakes.h"
#include "zor/base/records.h"
#include "zor/exception.h"
#include "support/timebound.h"

namespace zor::base {
namespace {

using test::childrenOf;
using test::LogCapture;
using test::TestParent;

TEST(LinkParent, Identity) {
  TestParent parent;
  EXPECT_EQ(parent.getClassId(), 0x20016u);
  EXPECT_EQ(parent.getClassName(), u"LinkParent");
  EXPECT_TRUE(parent.isKindOf(0x20016));
  EXPECT_TRUE(parent.isKindOf(0x20014));
  EXPECT_FALSE(parent.isKindOf(0x2001D));
  EXPECT_FALSE(parent.isElementNode());
  // The base-qualified calls check LinkParentBase's own answers: it is a kind of only its own id,
  // not LinkParent's.
  const LinkParentBase& base = parent;
  EXPECT_EQ(base.LinkParentBase::getClassName(), u"LinkParentBase");
  EXPECT_TRUE(base.LinkParentBase::isKindOf(0x20014));
  EXPECT_FALSE(base.LinkParentBase::isKindOf(0x20016));
}

TEST(LinkParent, AddChildAttachesInOrderAndOnlyOnce) {
  TestParent parent;
  LinkChild a, b;
  EXPECT_EQ(parent.getChildCount(), 0u);
  // getChild returns null for an index past the end, even on an empty parent.
  EXPECT_EQ(parent.getChild(0), nullptr);
  EXPECT_TRUE(parent.addChild(&a, true));
  EXPECT_TRUE(parent.addChild(&b, true));
  EXPECT_EQ(a.getParent(), &parent);
  EXPECT_EQ(b.getParent(), &parent);
  EXPECT_EQ(childrenOf(parent), (std::vector<LinkChildBase*>{&a, &b}));
  EXPECT_EQ(parent.getChild(2), nullptr);

  // Adding an already listed child returns false and keeps the list unchanged.
  EXPECT_FALSE(parent.addChild(&a, true));
  EXPECT_EQ(childrenOf(parent), (std::vector<LinkChildBase*>{&a, &b}));
}

TEST(LinkParent, RemoveChildDetachesAndKeepsTheOthersInOrder) {
  TestParent parent;
  LinkChild a, b, c, stranger;
  // Removing from a parent that never had children gives false.
  EXPECT_FALSE(parent.removeChild(&a, true));  // no list yet
  for (LinkChild* child : {&a, &b, &c}) parent.addChild(child, true);

  EXPECT_TRUE(parent.removeChild(&b, true));
  EXPECT_EQ(b.getParent(), nullptr);
  EXPECT_EQ(childrenOf(parent), (std::vector<LinkChildBase*>{&a, &c}));
  EXPECT_FALSE(parent.removeChild(&b, true));
  EXPECT_FALSE(parent.removeChild(&stranger, true));

  // The call back from the child side passes false: the child is left to itself.
  EXPECT_TRUE(parent.removeChild(&a, false));
  EXPECT_EQ(a.getParent(), &parent);
  EXPECT_EQ(childrenOf(parent), (std::vector<LinkChildBase*>{&c}));
  a.detach(false);
}

// A base array holds a link child of every reference made from it: very many children cost no more
// per child than a few, in whatever order they leave.
TEST(LinkParent, ManyChildrenKeepTheirOrderAtNoExtraCost) {
  constexpr std::size_t count = 100000;
  // The children are declared before the parent, so they outlive it and its destructor can detach
  // the rest.
  std::vector<LinkChild> children(count);
  const auto start = std::chrono::steady_clock::now();
  {
    TestParent parent;
    for (LinkChild& child : children) parent.addChild(&child, true);
    EXPECT_FALSE(parent.addChild(&children[count / 2], true));
    // Removing every odd index leaves the even ones, so left[1] is children[2] and the last is
    // children[count-2].
    for (std::size_t i = 1; i < count; i += 2) parent.removeChild(&children[i], true);
    EXPECT_EQ(parent.getChildCount(), count / 2);
    const std::vector<LinkChildBase*> left = parent.getChildren();
    EXPECT_EQ(left[1], &children[2]);
    EXPECT_EQ(left.back(), &children[count - 2]);
    EXPECT_TRUE(parent.hasChild(&children[count - 2]));
    EXPECT_FALSE(parent.hasChild(&children[count - 1]));
  }
  // The 3-second bound covers adding, removing every other child and destroying the parent.
  EXPECT_LT(std::chrono::steady_clock::now() - start, zor::test::timeBound(std::chrono::seconds(3)));
  // The parent's destructor has detached each remaining child.
  EXPECT_EQ(children[0].getParent(), nullptr);
}

TEST(LinkParent, RemoveAllChildrenAndDestructionDetachEveryChild) {
  LinkChild a, b;
  {
    TestParent parent;
    parent.addChild(&a, true);
    parent.addChild(&b, true);
    parent.removeAllChildren();
    EXPECT_EQ(parent.getChildCount(), 0u);
    EXPECT_EQ(a.getParent(), nullptr);
    EXPECT_EQ(b.getParent(), nullptr);

    // Children reattached after removeAllChildren are detached by the destructor at the closing
    // brace.
    a.setParent(&parent, true);
    b.setParent(&parent, true);
  }
  EXPECT_EQ(a.getParent(), nullptr);
  EXPECT_EQ(b.getParent(), nullptr);
}

TEST(LinkParent, ChildrenNeverDeletedByTheirParent) {
  TestParent parent;
  auto child = std::make_unique<LinkChild>();
  child->setParent(&parent, true);
  // The child's destructor removes itself from the list; the parent does not own it.
  child.reset();  // leaves the list on its way out
  EXPECT_EQ(parent.getChildCount(), 0u);
}

TEST(LinkParent, CountChildrenOfKindMasksTheFlag) {
  TestParent parent;
  LinkChild plain;
  LinkChild flagged(LinkUsage(linkkind::Plain, true));
  LinkChild kind2(LinkUsage(2));
  DynamicDependencyLinkChild dynamic1, dynamic2;
  for (LinkChildBase* child : std::vector<LinkChildBase*>{&plain, &flagged, &kind2, &dynamic1, &dynamic2})
    child->setParent(&parent, true);
  // plain and flagged are both kind 1, since the flag does not count.
  EXPECT_EQ(parent.countChildrenOfKind(1), 2u);
  EXPECT_EQ(parent.countChildrenOfKind(2), 1u);
  EXPECT_EQ(parent.countChildrenOfKind(3), 2u);
  EXPECT_EQ(parent.countChildrenOfKind(0), 0u);
  // 0x81 is masked to kind 1, so it counts the same two children.
  EXPECT_EQ(parent.countChildrenOfKind(0x81), 2u);  // the flag bit is no part of a kind
  TestParent empty;
  EXPECT_EQ(empty.countChildrenOfKind(1), 0u);
}

TEST(LinkParent, BusyNotificationIsLoggedAndTheChangeStillMade) {
  LogCapture log;
  TestParent parent;
  LinkChild a, b;
  parent.addChild(&a, true);
  EXPECT_TRUE(log.items().empty());

  parent.setNotificationBusy(true);
  EXPECT_TRUE(parent.addChild(&b, true));
  EXPECT_TRUE(parent.removeChild(&a, true));
  parent.removeAllChildren();
  parent.setNotificationBusy(false);
  EXPECT_EQ(parent.getChildCount(), 0u);
  EXPECT_EQ(a.getParent(), nullptr);
  EXPECT_EQ(b.getParent(), nullptr);

  // Each of the three changes made while busy, adding, removing and removing all, logs exactly one
  // item.
  ASSERT_EQ(log.items().size(), 3u);
  for (const auto& written : log.items()) {
    // Items of type Internal Error reach the handler inside the "Internal error." wrapper.
    ASSERT_NE(written->getCause(), nullptr);
    const auto* item = dynamic_cast<const LogItem*>(written->getCause());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getReason(), &MSG_NotificationBusy);
    EXPECT_EQ(item->getReasonText(), u"Notification busy");
    EXPECT_EQ(item->getReason()->number, 214);
    EXPECT_EQ(item->getType(), logtype::InternalError);
    EXPECT_EQ(item->getClass(), &CLS_LinkParent);
    EXPECT_EQ(item->getFunction(), &FNC_checkNotificationBusy);
    EXPECT_STREQ(item->getFile(), "base/linkparent");
    EXPECT_EQ(item->getLine(), 221);
    // The company is checked as the number 1 recorded in the item.
    EXPECT_EQ(item->getCompany(), 1);
  }
}

TEST(LinkParent, CopyHasNeitherOwnerNorChildren) {
  TestParent owner;
  TestParent parent(&owner);
  LinkChild child;
  child.setParent(&parent, true);
  // The copy gets neither the owner nor the children, and the original keeps its child.
  TestParent copy(parent);
  EXPECT_EQ(copy.getOwner(), nullptr);
  EXPECT_EQ(copy.getChildCount(), 0u);
  EXPECT_EQ(child.getParent(), &parent);
  EXPECT_EQ(parent.getChildCount(), 1u);
}

// Detaching one child destroys another one that is still listed.
class DestroyingChild : public LinkChild {
 public:
  std::unique_ptr<LinkChild> victim;
  // The victim's destructor removes it from the parent's list while removeAllChildren is still
  // working through it.
  bool detach(bool notifyParent) override {
    bool detached = LinkChild::detach(notifyParent);
    victim.reset();
    return detached;
  }
};

TEST(LinkParent, RemoveAllChildrenSkipsAChildDestroyedMeanwhile) {
  TestParent parent;
  DestroyingChild first;
  first.victim = std::make_unique<LinkChild>();
  LinkChild last;
  first.setParent(&parent, true);
  first.victim->setParent(&parent, true);
  last.setParent(&parent, true);
  // removeAllChildren must skip the destroyed victim and still detach last.
  parent.removeAllChildren();
  EXPECT_EQ(first.victim, nullptr);
  EXPECT_EQ(first.getParent(), nullptr);
  EXPECT_EQ(last.getParent(), nullptr);
  EXPECT_EQ(parent.getChildCount(), 0u);
}

// A child whose detach fails after it has left its parent.
class FailingChild : public LinkChild {
 public:
  // The raise comes only on the parent-side call (notifyParent false) and only after the child has
  // already left.
  bool detach(bool notifyParent) override {
    bool detached = LinkChild::detach(notifyParent);
    if (detached && !notifyParent) raise(MSG_CanNotConvert, FNC_makeNew, CLS_LinkChild, "test", 1);
    return detached;
  }
};

TEST(LinkParent, AFailingDetachLeavesNoChildAttached) {
  TestParent parent;
  LinkChild before, after;
  FailingChild failing;
  for (LinkChild* child : std::vector<LinkChild*>{&before, &failing, &after}) child->setParent(&parent, true);
  // The exception reaches the caller, but only after every child, including the one after the
  // failing one, is detached.
  try {
    parent.removeAllChildren();
    FAIL() << "no exception";
  } catch (const Exception& exception) {
    EXPECT_EQ(exception.getReason(), &MSG_CanNotConvert);
  }
  EXPECT_EQ(parent.getChildCount(), 0u);
  EXPECT_EQ(before.getParent(), nullptr);
  EXPECT_EQ(failing.getParent(), nullptr);
  EXPECT_EQ(after.getParent(), nullptr);
}

// The destructor does not let the exception out: it logs it once and still detaches the child that
// follows.
TEST(LinkParent, DestructorLogsAFailingDetachAndDetachesTheRest) {
  FailingChild failing;
  LinkChild after;
  LogCapture log;
  {
    TestParent parent;
    failing.setParent(&parent, true);
    after.setParent(&parent, true);
  }
  EXPECT_EQ(failing.getParent(), nullptr);
  EXPECT_EQ(after.getParent(), nullptr);
  ASSERT_EQ(log.items().size(), 1u);
  EXPECT_EQ(log.items()[0]->getReason(), &MSG_CanNotConvert);
}

}  // namespace
}  // namespace zor::base
