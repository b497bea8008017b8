/*
 * Tests for Reference, StrictReference and ArrayElementReference. A reference holds a link child
 * on its base array and, once resolved, a second link child on the element reached by following a
 * path of identifiers or bracketed positions. ReferenceTest builds a small fixed tree; each test
 * sets a base and a path, calls getLinkedItem to resolve and link, and checks link counts, child
 * counts, the reported path and the exceptions raised. expectFailure compares each exception with
 * an Expected record. The later tests change the tree under a linked reference by renaming,
 * removing or closing a cycle, and check the paths and recorded changes that follow.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "zor/base/array/arraychanges.h"
#include "zor/base/array/arrayfakes.h"
#include "zor/base/link/linkfakes.h"
#include "zor/base/link/pathlists.h"
#include "support/raised.h"
#include "zor/base/array/array.h"
#include "zor/base/array/arrayexception.h"
#include "zor/base/value/basicvalues.h"
#include "zor/base/value/arrayvalue.h"
#include "zor/base/records.h"
#include "zor/base/record/reference.h"
#include "zor/base/value/referencevalue.h"
#include "zor/base/record/strictreference.h"
#include "zor/stringconverter.h"

namespace zor::base {
namespace {

using test::itemsOf;
using test::NestedArray;
using test::pathOf;
using zor::test::argumentsOf;
using zor::test::raised;

// What an expected exception must report: the message, function and class records, compared by
// address, plus the source file text and line number stored in the exception.
struct Expected {
  const MessageRecord* reason;
  const FunctionRecord* function;
  const ClassRecord* cls;
  const char* file;
  std::int32_t line;
};

// An ASSERT here ends only this helper, so the calling test goes on with its own later checks.
void expectFailure(const std::optional<Exception>& failure, const Expected& expected) {
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->getReason(), expected.reason) << StringConverter::toString(failure->getReasonText());
  EXPECT_EQ(failure->getFunction(), expected.function) << failure->getFunction()->name;
  EXPECT_EQ(failure->getClass(), expected.cls);
  EXPECT_STREQ(failure->getFile(), expected.file);
  EXPECT_EQ(failure->getLine(), expected.line);
  EXPECT_EQ(failure->getType(), logtype::Error);
  // Every failure checked here is logged as an Error with company 1.
  EXPECT_EQ(failure->getCompany(), 1);
}

// Failure records of Reference's path resolution, shared by the tests below: resolving when there
// is no path to resolve, resolving without a base, and a path that leads nowhere.
const Expected notAllowed{&MSG_ResolvePathNotAllowed, &FNC_resolveItemPath, &CLS_Reference, "base/reference", 213};
const Expected invalidBase{&MSG_InvalidBase, &FNC_resolveItemPath, &CLS_Reference, "base/reference", 223};
const Expected unresolvable{&MSG_UnableToResolvePath, &FNC_resolveItemPath, &CLS_Reference, "base/reference", 228};

// A link parent that refuses new children while `refuse` is set.
class RefusingParent : public test::TestParent {
 public:
  bool refuse = false;
  // While refuse is set, adding a child raises an exception that expectFailure can recognise;
  // otherwise it behaves like TestParent.
  bool addChild(LinkChildBase* child, bool notifyChild) override {
    if (refuse) raise(MSG_FunctionNotImplemented, FNC_getValue, CLS_LinkParent, "test", 1);
    return TestParent::addChild(child, notifyChild);
  }
};

// root: "a" holds the nested array inner ([0] Int 10, [1] Int 11, [2] Double 2.5, "x" Int 12 with
// quantity 7); "n" is Int 1.
class ReferenceTest : public ::testing::Test {
 protected:
  ReferenceTest() {
    inner->appendValue(std::make_unique<Int>(10));
    inner->appendValue(std::make_unique<Int>(11));
    inner->appendValue(std::make_unique<Double>(2.5));
    // "x" is appended fourth, so it is also position [3], which isNode(3) checks.
    inner->appendValue(u"x", std::make_unique<Int>(12, QuantityId{7}));
    root->appendValue(u"a", std::make_unique<NestedArray>(inner));
    root->appendValue(u"n", std::make_unique<Int>(1));
  }

  // Whether the element of inner at `index` has been turned into a node.
  bool isNode(std::uint32_t index) const {
    // getLink raises for an element that has not been turned into a link node yet, so catching the
    // exception is how this answers "not a node".
    try {
      inner->getLink(index);
      return true;
    } catch (const Exception&) {
      return false;
    }
  }

  // Both arrays are created anew for each test; root holds inner through a NestedArray under "a".
  SmartPointer<Array> root{new Array()};
  SmartPointer<Array> inner{new Array()};
};

TEST_F(ReferenceTest, ResolvesItsPathAndLinksTheTarget) {
  Reference reference(root.getBody());
  reference.setPath(pathOf({u"a", u"[2]"}));
  // Setting a path does not link; the reference stays unresolved until something asks for its
  // target.
  EXPECT_FALSE(reference.isLinked());
  EXPECT_TRUE(reference.isUnresolved());
  EXPECT_EQ(itemsOf(reference.getPath()), (std::vector<WString>{u"a", u"[2]"}));
  EXPECT_EQ(reference.getBase(), root.getBody());
  // The base link child exists from construction, so root already has one child before anything is
  // resolved.
  EXPECT_EQ(root->getChildCount(), 1u);

  // Resolution walks "a" into inner and "[2]" to the Double, turns that element into a node and
  // attaches the second link child there.
  LinkParentBase* target = reference.getLinkedItem();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target, inner->getLink(2));
  EXPECT_TRUE(target->isElementNode());
  EXPECT_EQ(target->getTypeInfo(), TypeInfo::forType(ValueEnum::Double));
  EXPECT_TRUE(reference.isLinked());
  EXPECT_FALSE(reference.isUnresolved());
  EXPECT_EQ(reference.getLinkTarget(), target);
  EXPECT_EQ(inner->getLinkCount(2u), 1u);
  // The path now comes from the link; a second resolution answers the linked target.
  EXPECT_EQ(itemsOf(reference.getPath()), (std::vector<WString>{u"a", u"[2]"}));
  EXPECT_EQ(reference.getLinkedItem(), target);
  EXPECT_EQ(reference.getLinkedItemOrNull(), target);
}

TEST_F(ReferenceTest, ResolvesIdentifiersBeforePositionsAndTheEmptyPathToTheBase) {
  Reference byId(root.getBody());
  // "x" is looked up as an identifier, giving the node of inner's fourth element.
  byId.setPath(pathOf({u"a", u"x"}));
  LinkParentBase* item = byId.getLinkedItem();
  EXPECT_EQ(item, inner->getLink(u"x"));

  Reference toBase(root.getBody());
  // With no path, the linked item is the base array itself and the path stays empty.
  EXPECT_EQ(toBase.getLinkedItem(), root.getBody());
  EXPECT_TRUE(toBase.getPath().isEmpty());

  Reference toHolder(root.getBody());
  toHolder.setPath(pathOf({u"a"}));
  item = toHolder.getLinkedItem();
  // A one-item path ends at root's link for "a", the holder node, not at inner.
  EXPECT_EQ(item, root->getLink(u"a"));
}

TEST_F(ReferenceTest, FailedResolutionsRaiseAndLeaveTheReferenceAsItWas) {
  struct Case {
    const char* name;
    std::vector<WString> path;
  };
  const Case cases[] = {
      {"unknown identifier", {u"a", u"zz"}},
      {"position beyond the end", {u"a", u"[7]"}},
      {"malformed position", {u"a", u"[x"}},
      {"plain value in the middle", {u"n", u"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The path is built item by item, so each case's vector arrives unchanged in the list.
    SharedWStringList path;
    for (const WString& item : c.path) path.append(item);
    Reference reference(root.getBody());
    reference.setPath(path);
    // Each bad path raises the unresolvable failure, and the reference keeps its path and stays
    // unresolved and unlinked.
    expectFailure(raised([&] { reference.getLinkedItem(); }), unresolvable);
    EXPECT_EQ(reference.getLinkedItemOrNull(), nullptr);
    EXPECT_FALSE(reference.isLinked());
    EXPECT_TRUE(reference.isUnresolved());
    EXPECT_EQ(itemsOf(reference.getPath()), c.path);
  }
}

TEST_F(ReferenceTest, WithoutBaseTheErrorNamesThePathOrEmpty) {
  Reference empty;
  std::optional<Exception> failure = raised([&] { empty.getLinkedItem(); });
  expectFailure(failure, invalidBase);
  // Without a base, the failure's argument is the path joined with dots, or the word Empty when
  // there is no path.
  EXPECT_EQ(argumentsOf(*failure), std::vector<WString>{u"\uE000Empty"});
  EXPECT_EQ(failure->getReasonText(), u"\uE000Invalid base (path: 'Empty').");

  Reference withPath;
  withPath.setPath(pathOf({u"a", u"b"}));
  failure = raised([&] { withPath.getLinkedItem(); });
  expectFailure(failure, invalidBase);
  EXPECT_EQ(argumentsOf(*failure), std::vector<WString>{u"\uE000a.b"});
}

TEST_F(ReferenceTest, MoveBaseKeepsTheTargetAndShortensThePath) {
  Reference reference(root.getBody());
  reference.setPath(pathOf({u"a", u"[1]"}));
  // After linking, getPath still reports ["a","[1]"], derived from the link relative to root.
  reference.getLinkedItem();
  EXPECT_EQ(itemsOf(reference.getPath()), (std::vector<WString>{u"a", u"[1]"}));
  // Relative to another base the path is shorter.
  reference.moveBase(inner.getBody());
  EXPECT_TRUE(reference.isLinked());
  EXPECT_EQ(reference.getBase(), inner.getBody());
  // For example, ["a","[1]"] from root becomes ["[1]"] from inner, while the same target stays
  // linked.
  EXPECT_EQ(itemsOf(reference.getPath()), std::vector<WString>{u"[1]"});
}

TEST_F(ReferenceTest, SetPathUnlinksOnlyForADifferentPath) {
  Reference reference(root.getBody());
  reference.setPath(pathOf({u"a", u"[0]"}));
  LinkParentBase* target = reference.getLinkedItem();

  // The stored path of a linked reference is empty, so only that leaves it linked.
  reference.setPath(SharedWStringList());
  EXPECT_TRUE(reference.isLinked());

  // getPath reports ["a","[0]"] from the link, which differs from the empty stored path, so
  // setting it unlinks the target and stores it; inner's element 0 loses its only link.
  reference.setPath(reference.getPath());
  EXPECT_FALSE(reference.isLinked());
  EXPECT_TRUE(reference.isUnresolved());
  EXPECT_EQ(inner->getLinkCount(0u), 0u);
  EXPECT_EQ(itemsOf(reference.getPath()), (std::vector<WString>{u"a", u"[0]"}));

  // Equal item by item: nothing changes. Items differing in case are not equal.
  reference.setPath(pathOf({u"a", u"[0]"}));
  EXPECT_TRUE(reference.isUnresolved());
  reference.setPath(pathOf({u"A", u"[0]"}));
  EXPECT_EQ(itemsOf(reference.getPath()), (std::vector<WString>{u"A", u"[0]"}));
  reference.setPath(pathOf({u"a", u"[0]"}));
  // Resolving the restored path reaches the same node as before.
  EXPECT_EQ(reference.getLinkedItem(), target);
}

TEST_F(ReferenceTest, SetBaseAndMoveBase) {
  Reference reference(root.getBody());
  reference.setPath(pathOf({u"[1]"}));
  // An unlinked reference does not move its base.
  reference.moveBase(inner.getBody());
  EXPECT_EQ(reference.getBase(), root.getBody());

  // Unresolved, it resolves from the new base.
  reference.setBase(inner.getBody());
  EXPECT_EQ(reference.getBase(), inner.getBody());
  // setBase on an unresolved reference moves its base link child from root to inner.
  EXPECT_EQ(root->getChildCount(), 0u);
  EXPECT_EQ(inner->getChildCount(), 1u);
  LinkParentBase* target = reference.getLinkedItem();
  EXPECT_EQ(target, inner->getLink(1));

  // The same base changes nothing.
  reference.setBase(inner.getBody());
  EXPECT_TRUE(reference.isLinked());

  // A null base unlinks the target and keeps the base link where it is.
  reference.setBase(nullptr);
  EXPECT_FALSE(reference.isLinked());
  EXPECT_EQ(reference.getBase(), inner.getBody());
  // Unlinking releases the target element's link, so its count drops to 0.
  EXPECT_EQ(inner->getLinkCount(1u), 0u);
}

TEST_F(ReferenceTest, SetBaseOfALinkedReferenceLeavesItWithoutPath) {
  Reference reference(root.getBody());
  reference.setPath(pathOf({u"a", u"[1]"}));
  reference.getLinkedItem();
  // Changing the base of a linked reference unlinks it without keeping a path, so it is neither
  // linked nor unresolved.
  reference.setBase(inner.getBody());
  EXPECT_FALSE(reference.isLinked());
  EXPECT_FALSE(reference.isUnresolved());
  EXPECT_TRUE(reference.getPath().isEmpty());
  // With no path left, resolving raises the not-allowed failure instead of trying the empty path.
  expectFailure(raised([&] { reference.getLinkedItem(); }), notAllowed);
}

TEST_F(ReferenceTest, UnlinkToPathStoresThePathAndResolvesAgain) {
  Reference reference(root.getBody());
  // On a reference that is not linked this call does nothing; the reference stays unresolved.
  reference.unlinkToPath();  // not linked: nothing
  EXPECT_TRUE(reference.isUnresolved());

  reference.setPath(pathOf({u"a", u"x"}));
  LinkParentBase* target = reference.getLinkedItem();
  reference.unlinkToPath();
  EXPECT_FALSE(reference.isLinked());
  EXPECT_TRUE(reference.isUnresolved());
  EXPECT_EQ(itemsOf(reference.getPath()), (std::vector<WString>{u"a", u"x"}));
  // The stored path resolves again to the node it pointed to before.
  EXPECT_EQ(reference.getLinkedItem(), target);

  // Without base the path is taken from the root.
  reference.moveBase(inner.getBody());
  EXPECT_EQ(itemsOf(reference.getPath()), std::vector<WString>{u"x"});
  // After moveBase the path is relative to inner, so unlinking stores ["x"].
  reference.unlinkToPath();
  EXPECT_EQ(itemsOf(reference.getPath()), std::vector<WString>{u"x"});
}

TEST_F(ReferenceTest, ClonesKeepTheLinksOrStoreTheCurrentPath) {
  // Arguments are the required type, the path, the base and the link kind, here 4.
  ArrayElementReference reference(TypeInfo::forType(ValueEnum::Int), pathOf({u"a", u"[1]"}), root.getBody(), 4);
  LinkParentBase* target = reference.getLinkedItem();

  std::unique_ptr<Cloneable> copy = reference.clone();
  auto* linked = dynamic_cast<ArrayElementReference*>(copy.get());
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->getLinkTarget(), target);
  EXPECT_EQ(linked->getBase(), root.getBody());
  EXPECT_EQ(linked->getKind(), 4);
  // A linked clone adds its own link children, so the target node and root each count two of them.
  EXPECT_EQ(inner->getLinkCount(1u), 2u);
  EXPECT_EQ(root->getChildCount(), 2u);

  std::unique_ptr<ReferenceBase> unlinked = reference.cloneUnlinked();
  EXPECT_EQ(unlinked->getClassId(), classid::ArrayElementReference);
  EXPECT_FALSE(unlinked->isLinked());
  EXPECT_EQ(unlinked->getKind(), 4);
  EXPECT_EQ(unlinked->getBase(), root.getBody());
  EXPECT_EQ(itemsOf(unlinked->getPath()), (std::vector<WString>{u"a", u"[1]"}));
  EXPECT_EQ(unlinked->getTypeInfo(), TypeInfo::forType(ValueEnum::Int));
  // cloneUnlinked stores the current path and keeps kind, base and type, so resolving it reaches
  // the same target.
  EXPECT_EQ(unlinked->getLinkedItem(), target);

  std::unique_ptr<ReferenceBase> otherKind = reference.cloneUnlinked(2);
  EXPECT_EQ(otherKind->getKind(), 2);
  // Given a kind, cloneUnlinked uses it for the copy's link children, so root has one child of
  // kind 2.
  EXPECT_EQ(root->countChildrenOfKind(2), 1u);

  Reference plain(root.getBody());
  // cloneUnlinked keeps the class of the reference it was called on.
  EXPECT_EQ(plain.cloneUnlinked()->getClassId(), classid::Reference);
  StrictReference strict(std::make_unique<LinkChild>(), std::make_unique<LinkChild>(), root.getBody(), 1);
  EXPECT_EQ(strict.cloneUnlinked()->getClassId(), classid::StrictReference);
}

TEST_F(ReferenceTest, LinkChildrenCarryTheKindAndTheReferenceAsOwner) {
  ArrayElementReference reference(TypeInfo::forType(ValueEnum::Int), pathOf({u"a", u"[0]"}), root.getBody(), 5);
  reference.getLinkedItem();
  LinkChildBase* baseLink = root->getChild(0);
  LinkChildBase* targetLink = inner->getLink(0)->getChild(0);
  ASSERT_NE(baseLink, nullptr);
  ASSERT_NE(targetLink, nullptr);
  EXPECT_EQ(baseLink->getKind(), 5);
  // Both link children carry the reference's kind; only the base link has the flag set.
  EXPECT_TRUE(baseLink->isFlagSet());
  EXPECT_EQ(targetLink->getKind(), 5);
  EXPECT_FALSE(targetLink->isFlagSet());
  EXPECT_NE(dynamic_cast<ArrayElementChild*>(targetLink), nullptr);
  // The target link is an ArrayElementChild whose owner is the reference, which is how
  // notifications reach it.
  EXPECT_EQ(dynamic_cast<LinkChild*>(targetLink)->getOwner(), static_cast<PathNode*>(&reference));
}

TEST_F(ReferenceTest, ChangesOfTheTargetReachTheReferencesOwnerAsCopies) {
  ArrayElementReference reference(TypeInfo::forType(ValueEnum::Int), pathOf({u"a", u"[0]"}), root.getBody(), 1);
  test::RecordingNode owner;
  reference.setOwner(&owner);
  reference.getLinkedItem();

  SmartPointer<Notification> change(new ChangeEvent(inner->getIid(), undefinedIid, 3, u"", u"", u"", u"", u""));
  inner->getLink(0)->getChild(0)->onParentNotification(*change);
  ASSERT_EQ(owner.received.size(), 1u);
  // The owner receives a copy of the change, not the notification object itself, with the sender
  // kept.
  EXPECT_NE(owner.received[0].getBody(), change.getBody());
  EXPECT_EQ(owner.received[0]->getSender(), inner->getIid());

  // The link child's path continues with the reference's owner.
  SharedWStringList path;
  EXPECT_EQ(inner->getLink(0)->getChild(0)->determineInternalPath(path, nullptr), &owner);
}

TEST_F(ReferenceTest, AReferenceWithoutOwnerEndsPathsAndNotifications) {
  Reference reference;
  SharedWStringList path;
  // A reference with no owner resolves nothing from itself and ends a path search with null.
  EXPECT_EQ(reference.resolvePathFrom(pathOf({u"a"}), 0), nullptr);
  EXPECT_EQ(reference.determineInternalPath(path, nullptr), nullptr);
  // Asked for a base other than itself, it raises SpecifiedBaseNotFound.
  expectFailure(raised([&] { reference.determineInternalPath(path, root.getBody()); }),
                {&MSG_SpecifiedBaseNotFound, &FNC_determineInternalPath, &CLS_Reference, "base/reference", 300});
  CompositeNotification change(undefinedIid, undefinedIid);
  reference.onNotifyBack(change);  // goes nowhere
  // Asked for itself as the base, it answers itself.
  EXPECT_EQ(reference.determineInternalPath(path, &reference), &reference);
}

TEST_F(ReferenceTest, TypeQueriesOfAnUnlinkedReferenceChangeNothing) {
  Reference reference(root.getBody());
  reference.setPath(pathOf({u"a", u"x"}));
  ASSERT_FALSE(isNode(3));

  // Type queries resolve the path without linking: "x" is an Int with quantity 7 and an element
  // node.
  EXPECT_TRUE(reference.targetIsElementNode());
  EXPECT_EQ(reference.getTypeInfo(), TypeInfo::forType(ValueEnum::Int, 7));
  EXPECT_FALSE(reference.isLinked());
  EXPECT_TRUE(reference.isUnresolved());
  // No temporary link: the element stays plain and the base has its one link child.
  EXPECT_FALSE(isNode(3));
  EXPECT_EQ(root->getChildCount(), 1u);

  // The holder of the nested array.
  reference.setPath(pathOf({u"a"}));
  // The holder "a" reports the Array type.
  EXPECT_EQ(reference.getTypeInfo(), TypeInfo::forType(ValueEnum::Array));

  // Linked, the target answers.
  reference.setPath(pathOf({u"a", u"[2]"}));
  reference.getLinkedItem();
  // Once linked, the type comes from the linked Double node.
  EXPECT_EQ(reference.getTypeInfo(), TypeInfo::forType(ValueEnum::Double));
  EXPECT_TRUE(reference.targetIsElementNode());
}

TEST_F(ReferenceTest, TypeQueriesOfTargetsWithoutType) {
  // The empty path designates the base array: no element node.
  Reference base(root.getBody());
  // The base array is no element node, and asking for its type raises TypeInformationNotSupported.
  EXPECT_FALSE(base.targetIsElementNode());
  expectFailure(raised([&] { base.getTypeInfo(); }),
                {&MSG_TypeInformationNotSupported, &FNC_getTypeInfo, &CLS_Reference, "base/reference", 285});
  base.getLinkedItem();
  // Linking to the base does not change that answer.
  EXPECT_FALSE(base.targetIsElementNode());

  Reference missing(root.getBody());
  missing.setPath(pathOf({u"zz"}));
  EXPECT_FALSE(missing.targetIsElementNode());
  // A path to nothing raises TypeInformationUnavailable, with the resolution failure kept as its
  // cause.
  std::optional<Exception> failure = raised([&] { missing.getTypeInfo(); });
  expectFailure(failure, {&MSG_TypeInformationUnavailable, &FNC_getTypeInfo, &CLS_Reference, "base/reference", 281});
  ASSERT_NE(failure->getCause(), nullptr);
  EXPECT_EQ(failure->getCause()->getReason(), &MSG_UnableToResolvePath);
}

TEST_F(ReferenceTest, DisplayPathNeedsALinkAndABase) {
  Reference reference(root.getBody());
  reference.setPath(pathOf({u"a", u"[0]"}));
  // The display path is not available until the reference is linked.
  expectFailure(raised([&] { reference.getDisplayPath(); }),
                {&MSG_DisplayPathNotAvailable, &FNC_getDisplayPath, &CLS_Reference, "base/reference", 178});
  reference.getLinkedItem();
  EXPECT_TRUE(reference.getDisplayPath().isEmpty());  // plain arrays have no display names

  // The base goes away while the target stays.
  {
    // This array is destroyed at the end of the block, taking the base away from the linked
    // reference.
    SmartPointer<Array> temporary(new Array());
    reference.moveBase(temporary.getBody());
  }
  EXPECT_EQ(reference.getBase(), nullptr);
  EXPECT_TRUE(reference.isLinked());
  // Without a base, getPath raises InvalidBase and names the last path, "a.[0]", as its argument.
  std::optional<Exception> failure = raised([&] { reference.getPath(); });
  expectFailure(failure, {&MSG_InvalidBase, &FNC_getPath, &CLS_Reference, "base/reference", 169});
  EXPECT_EQ(argumentsOf(*failure), std::vector<WString>{u"\uE000a.[0]"});
  expectFailure(raised([&] { reference.getDisplayPath(); }),
                {&MSG_InvalidBase, &FNC_getDisplayPath, &CLS_Reference, "base/reference", 183});
}

TEST_F(ReferenceTest, ATargetThatGoesAwayLeavesTheReferenceWithoutPath) {
  Reference reference;
  {
    // tree and its element are destroyed at the end of the block, while the reference lives on.
    SmartPointer<Array> tree(new Array());
    tree->appendValue(u"e", std::make_unique<Int>(3));
    reference.setBase(tree.getBody());
    reference.setPath(pathOf({u"e"}));
    reference.getLinkedItem();
  }
  // Losing the target leaves the reference unlinked, with no base and no path, so resolving is not
  // allowed.
  EXPECT_FALSE(reference.isLinked());
  EXPECT_EQ(reference.getBase(), nullptr);
  EXPECT_TRUE(reference.getPath().isEmpty());
  expectFailure(raised([&] { reference.getLinkedItem(); }), notAllowed);
  EXPECT_FALSE(reference.targetIsElementNode());

  // A new path makes it resolvable again.
  reference.setBase(root.getBody());
  // Only a new base and a new path make the reference resolvable again.
  reference.setPath(pathOf({u"n"}));
  LinkParentBase* item = reference.getLinkedItem();
  EXPECT_EQ(item, root->getLink(u"n"));
}

TEST_F(ReferenceTest, AssignmentTakesOverTheLinksOrChangesNothing) {
  Reference source(root.getBody(), 2);
  source.setPath(pathOf({u"a", u"[1]"}));
  LinkParentBase* sourceTarget = source.getLinkedItem();

  Reference target(inner.getBody());
  target.setPath(pathOf({u"[0]"}));
  target.getLinkedItem();

  // Assignment takes over kind, base and target: the old link on [0] and the base link on inner go
  // away, and [1] gains a second link.
  target = source;
  EXPECT_EQ(target.getKind(), 2);
  EXPECT_EQ(target.getLinkTarget(), sourceTarget);
  EXPECT_EQ(target.getBase(), root.getBody());
  EXPECT_EQ(inner->getLinkCount(0u), 0u);
  EXPECT_EQ(inner->getLinkCount(1u), 2u);
  EXPECT_EQ(inner->getChildCount(), 0u);

  const Reference& self = target;
  // Assigning a reference to itself changes nothing, so [1] still counts two links.
  target = self;
  EXPECT_EQ(target.getLinkTarget(), sourceTarget);
  EXPECT_EQ(inner->getLinkCount(1u), 2u);

  // A copy that fails leaves the assigned reference whole.
  RefusingParent refusing;
  Reference refused(&refusing);
  // refuse is set only after refused has linked its own base, so just the copy's link fails.
  refusing.refuse = true;
  expectFailure(raised([&] { target = refused; }),
                {&MSG_FunctionNotImplemented, &FNC_getValue, &CLS_LinkParent, "test", 1});
  // The failed assignment leaves target with its former target, base, kind and path.
  EXPECT_EQ(target.getLinkTarget(), sourceTarget);
  EXPECT_EQ(target.getBase(), root.getBody());
  EXPECT_EQ(target.getKind(), 2);
  EXPECT_EQ(itemsOf(target.getPath()), (std::vector<WString>{u"a", u"[1]"}));
  // refusing still holds only refused's own base link child.
  EXPECT_EQ(refusing.getChildCount(), 1u);
}

TEST_F(ReferenceTest, DestructionDetachesBothLinks) {
  {
    Reference reference(root.getBody());
    reference.setPath(pathOf({u"a", u"[0]"}));
    reference.getLinkedItem();
    EXPECT_EQ(root->getChildCount(), 1u);
    EXPECT_EQ(inner->getLinkCount(0u), 1u);
  }
  // Leaving the scope removes the base link child from root and the link on the target element.
  EXPECT_EQ(root->getChildCount(), 0u);
  EXPECT_EQ(inner->getLinkCount(0u), 0u);
}

// --- Strict and element references ---------------------------------------------------------------

const Expected strictUnresolvable{&MSG_UnableToResolvePath, &FNC_advancedLinkItem, &CLS_StrictReference,
                                  "base/strictreference", 96};
// Failure records of StrictReference's linking: the path leads nowhere, the target has no type, or
// its type does not match the required one.
const Expected strictNoType{&MSG_TypeInformationUnavailable, &FNC_advancedLinkItem, &CLS_StrictReference,
                            "base/strictreference", 101};
const Expected strictIncompatible{&MSG_TypesAreIncompatible, &FNC_advancedLinkItem, &CLS_StrictReference,
                                  "base/strictreference", 107};

TEST_F(ReferenceTest, StrictReferencesLinkOnlyElementsOfTheirType) {
  ArrayElementReference reference(TypeInfo::forType(ValueEnum::Int, 7), pathOf({u"a", u"x"}), root.getBody(), 1);
  EXPECT_EQ(reference.getTypeInfo(), TypeInfo::forType(ValueEnum::Int, 7));
  EXPECT_TRUE(reference.targetIsElementNode());
  // No value is known before linking; getLinkedValue links and returns the element's value.
  EXPECT_EQ(reference.getTargetValue(), nullptr);
  ValueType* value = reference.getLinkedValue();
  EXPECT_EQ(value, inner->getValue(u"x"));
  EXPECT_EQ(reference.getTargetValue(), value);
  EXPECT_TRUE(reference.isLinked());
}

TEST_F(ReferenceTest, AFailedStrictCheckKeepsThePathAndTheState) {
  struct Case {
    const char* name;
    std::vector<WString> path;
    const Expected* expected;
  };
  const Case cases[] = {
      {"base array itself", {}, &strictNoType},
      {"another type", {u"a", u"[2]"}, &strictIncompatible},
      {"another quantity", {u"a", u"[1]"}, &strictIncompatible},
      {"nothing there", {u"a", u"[9]"}, &strictUnresolvable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SharedWStringList path;
    for (const WString& item : c.path) path.append(item);
    ArrayElementReference reference(TypeInfo::forType(ValueEnum::Int, 7), path, root.getBody(), 1);
    std::optional<Exception> failure = raised([&] { reference.getLinkedItem(); });
    expectFailure(failure, *c.expected);
    EXPECT_FALSE(reference.isLinked());
    EXPECT_TRUE(reference.isUnresolved());
    EXPECT_EQ(itemsOf(reference.getPath()), c.path);
    // Tried again, the same check fails the same way rather than "Resolve path is not allowed.".
    expectFailure(raised([&] { reference.getLinkedItem(); }), *c.expected);
    EXPECT_EQ(reference.getLinkedItemOrNull(), nullptr);
  }
  ArrayElementReference missing(TypeInfo::forType(ValueEnum::Int), pathOf({u"zz"}), root.getBody(), 1);
  std::optional<Exception> failure = raised([&] { missing.getLinkedItem(); });
  // The strict failure keeps Reference's resolution failure as its cause, at the same recorded
  // position as the unresolvable record above.
  ASSERT_NE(failure->getCause(), nullptr);
  EXPECT_EQ(failure->getCause()->getReason(), &MSG_UnableToResolvePath);
  EXPECT_EQ(failure->getCause()->getLine(), 228);
}

TEST(StrictReference, TakesTheStoredFormOfAStorableForTheStorable) {
  SmartPointer<Array> base(new Array());
  SmartPointer<Array> stored(new Array());
  stored->setIdentity(0x20012);
  base->addArray(u"path", stored, undefinedIid);
  SmartPointer<Array> other(new Array());
  other->setIdentity(0x20013);
  base->addArray(u"other", other, undefinedIid);
  // The required type names a class; the stored array carries the matching identity value, so it
  // links.
  ArrayElementReference reference(TypeInfo::forClass(0x20012, ValueEnum::Storable), pathOf({u"path"}), base.getBody(), 1);
  EXPECT_NE(reference.getLinkedItem(), nullptr);
  EXPECT_EQ(reference.getTypeInfo(), TypeInfo::forClass(0x20012, ValueEnum::Storable));
  // An array of another identity, or a required type that names no class, is refused as
  // incompatible.
  for (const TypeInfo& expected : {TypeInfo::forClass(0x20013, ValueEnum::Storable), TypeInfo::forType(ValueEnum::Storable)}) {
    ArrayElementReference refused(expected, pathOf({u"path"}), base.getBody(), 1);
    std::optional<Exception> failure = raised([&] { refused.getLinkedItem(); });
    expectFailure(failure, strictIncompatible);
  }
}

TEST_F(ReferenceTest, StrictAssignmentCopiesTheTypeInfo) {
  ArrayElementReference source(TypeInfo::forType(ValueEnum::Double), pathOf({u"a", u"[2]"}), root.getBody(), 1);
  ArrayElementReference target(TypeInfo::forType(ValueEnum::Int), pathOf({u"a", u"[0]"}), root.getBody(), 1);
  // Assignment copies the required type as well, so target now accepts and links the Double at
  // [2].
  target = source;
  EXPECT_EQ(target.getTypeInfo(), TypeInfo::forType(ValueEnum::Double));
  EXPECT_EQ(target.getLinkedValue(), inner->getValue(2));

  StrictReference defaulted(std::make_unique<LinkChild>(), std::make_unique<LinkChild>(), nullptr, 1);
  // Built with nullptr base and no type given, the reference reports the type for 0.
  EXPECT_EQ(defaulted.getTypeInfo(), TypeInfo::forType(0));
}

TEST(ReferenceIdentity, ClassIdsNamesAndKinds) {
  ArrayElementReference reference;
  EXPECT_EQ(reference.getClassName(), u"ArrayElementReference");
  EXPECT_TRUE(reference.isKindOf(classid::ArrayElementReference));
  EXPECT_TRUE(reference.isKindOf(classid::StrictReference));
  EXPECT_TRUE(reference.isKindOf(classid::Reference));
  EXPECT_TRUE(reference.isKindOf(classid::ReferenceBase));
  EXPECT_TRUE(reference.isKindOf(zor::classid::Cloneable));
  // ArrayElementReference derives from the reference classes and Cloneable but is no
  // LinkParentBase.
  EXPECT_FALSE(reference.isKindOf(classid::LinkParentBase));
  Reference plain;
  EXPECT_EQ(plain.getClassName(), u"Reference");
  EXPECT_FALSE(plain.isKindOf(classid::StrictReference));
  // A default Reference has kind 1 and no base.
  EXPECT_EQ(plain.getKind(), 1);
  EXPECT_EQ(plain.getBase(), nullptr);
}

// --- References in trees that change ------------------------------------------------------------------

TEST_F(ReferenceTest, ThePathOfALinkedReferenceFollowsRenamings) {
  Reference reference(root.getBody());
  reference.setPath(pathOf({u"a", u"x"}));
  // A linked reference derives its path from the link, so it follows the renames of both levels.
  reference.getLinkedItem();
  root->setId(u"a", u"b", undefinedIid);
  inner->setId(u"x", u"y", undefinedIid);
  EXPECT_EQ(itemsOf(reference.getPath()), (std::vector<WString>{u"b", u"y"}));
  // An unlinked one keeps the path it was given.
  reference.unlinkToPath();
  // After unlinking, the stored ["b","y"] is fixed; renaming "y" back to "x" leaves it pointing
  // nowhere.
  inner->setId(u"y", u"x", undefinedIid);
  EXPECT_EQ(itemsOf(reference.getPath()), (std::vector<WString>{u"b", u"y"}));
  EXPECT_EQ(reference.getLinkedItemOrNull(), nullptr);
}

TEST_F(ReferenceTest, TypeQueriesSendNoChanges) {
  root->add(u"r", std::make_unique<ReferenceValue>(Reference(root.getBody())), undefinedIid);
  auto* value = dynamic_cast<ReferenceValue*>(root->getValue(u"r"));
  ASSERT_NE(value, nullptr);
  // The text "a.x" is taken as a dotted path from the reference's base root.
  value->fromWString(u"a.x", false);
  // Recorders collect the changes each array sends, as text lines.
  test::Recorder rootChanges(*root);
  test::Recorder innerChanges(*inner);

  EXPECT_TRUE(value->isQuantifiable());
  EXPECT_EQ(value->getQuantityId(), 7);
  EXPECT_EQ(value->getReference()->getTypeInfo(), TypeInfo::forType(ValueEnum::Int, 7));
  EXPECT_TRUE(value->getReference()->targetIsElementNode());
  EXPECT_TRUE(rootChanges.texts.empty());
  EXPECT_TRUE(innerChanges.texts.empty());
  EXPECT_FALSE(isNode(3));

  // Linking does announce the new link.
  value->getReference()->getLinkedItem();
  // Only linking announces itself, as a change of inner's element "x" at index 3.
  EXPECT_EQ(innerChanges.texts, std::vector<std::string>{"Link 3 x @x"});
}

TEST_F(ReferenceTest, ARemovedTargetUnlinksTheReferenceAndItsTreeHearsIt) {
  SmartPointer<Array> holder(new Array());
  holder->add(u"r",
              std::make_unique<ReferenceValue>(ArrayElementReference(TypeInfo::forType(ValueEnum::Int, 7),
                                                                     pathOf({u"a", u"x"}), root.getBody(), 1)),
              undefinedIid);
  Reference* reference = holder->getValue(u"r")->getReference();
  reference->getLinkedItem();
  test::Recorder heard(*holder);

  // Removing "x" unlinks the reference and clears its path.
  inner->remove(u"x", undefinedIid);
  EXPECT_FALSE(reference->isLinked());
  EXPECT_TRUE(reference->getPath().isEmpty());
  std::optional<Exception> failure = raised([&] { reference->getLinkedItem(); });
  // A strict resolution then fails as unresolvable, caused by the not-allowed failure of the empty
  // path.
  expectFailure(failure, strictUnresolvable);
  ASSERT_NE(failure->getCause(), nullptr);
  EXPECT_EQ(failure->getCause()->getReason(), &MSG_ResolvePathNotAllowed);
  // The removal reaches the holder as a change of its element "r", and so does the lost link.
  EXPECT_EQ(heard.texts, (std::vector<std::string>{"Remove 0 r @r", "Unlink 0 r @r"}));

  // A path set again finds a new element of that name.
  inner->addInt(u"x", 3, undefinedIid);
  // The new "x" gets quantity 7 so that it passes the strict check.
  inner->setQuantityId(inner->getIndex(u"x"), 7, noNotification);
  reference->setPath(pathOf({u"a", u"x"}));
  LinkParentBase* relinked = reference->getLinkedItem();
  EXPECT_EQ(relinked, inner->getLink(u"x"));
}

TEST_F(ReferenceTest, ChangesGoRoundACycleOfReferencesOnlyOnce) {
  // inner holds a reference to its own holder "a" in root, and a nested array "c".
  SmartPointer<Array> nested(new Array());
  // nested is held under "c" in inner, so its changes reach inner directly.
  inner->add(u"c", std::make_unique<ArrayValue>(nested), undefinedIid);
  inner->add(u"r",
             std::make_unique<ReferenceValue>(
                 ArrayElementReference(TypeInfo::forType(ValueEnum::Array), pathOf({u"a"}), root.getBody(), 1)),
             undefinedIid);
  // Linking "r" to the holder "a" closes a cycle: root."a" holds inner, whose "r" links back to
  // "a".
  inner->getValue(u"r")->getReference()->getLinkedItem();
  test::Recorder innerChanges(*inner);
  test::Recorder rootChanges(*root);

  nested->addInt(u"k", 1, undefinedIid);
  // inner hears the change from "c" and once more through the reference "r"; then the change meets
  // the node "a" again, which is still passing it on, and goes no further round.
  EXPECT_EQ(innerChanges.texts,
            (std::vector<std::string>{"Add 0 k @c.k", "Add 0 k @r.c.k", "Size @c", "Size @r.c"}));
  // root hears the change once, through "a"; the round through "r" does not reach it a second
  // time.
  EXPECT_EQ(rootChanges.texts, (std::vector<std::string>{"Add 0 k @a.c.k", "Size @a.c"}));
}

}  // namespace
}  // namespace zor::base
