/*
 * Exercises the permission set family: plain, mutable, composite and root sets, with their
 * identity, permission checks, shared groups and share counts, copy-on-write, merging, member
 * ownership, And/Or composition, dumps and incremental updates. Sets are built with the helpers
 * makeSet and makeComposite from the test permissions X, Y and Z of group 1 and W of group 3.
 * Results are turned into text with granted, held and heldAll, so each expectation is a string
 * comparison. Composition tests add members and then call compose(). Update tests compose first
 * and then toggle a member's activity, relying on composed members telling their owner.
 */
#include "zor/base/permission/permissionset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zor/base/permission/permissiontest.h"
#include "zor/base/permission/rootpermissionset.h"
#include "zor/translate.h"

namespace zor::base {
namespace {

using namespace test;

// Short names for the two operation codes, so the tables below stay on one line per row.
constexpr std::int32_t And = CompositePermissionSet::And;
constexpr std::int32_t Or = CompositePermissionSet::Or;

// The permissions of groups 1 and 3 of a set: "X -Y | W" ("-" inactive, "" when none).
std::string heldAll(const SmartPointer<PermissionSet>& set) {
  if (!set.isValid()) return "<none>";
  std::string text;
  // Only groups 1 and 3 are read, because they are the ones the test permissions use; groups such
  // as 2 or 4 never show up here.
  for (std::uint16_t id : {1, 3}) {
    const SmartPointer<PermissionGroup> group = set->getGroup(id);
    // Missing or empty groups are skipped, so the " | " separator appears only when both groups
    // hold something. For example, an empty group 1 and a group 3 holding W give just "W".
    if (!group.isValid() || group->isEmpty()) continue;
    if (!text.empty()) text += " | ";
    text += held(group);
  }
  return text;
}

// For each class, checks the class id, the class name and isKindOf against its own id and those of
// related classes. The rows show that mutable and composite sets are both kinds of PermissionSet
// but not of each other, and that the root is a kind of composite.
TEST(PermissionSet, IdentityOfTheFamily) {
  SmartPointer<PermissionSet> plain(new PermissionSet(u"p", true));
  SmartPointer<PermissionSet> mutableSet(new MutablePermissionSet(u"m", true));
  SmartPointer<PermissionSet> composite(new CompositePermissionSet(u"c", Or, true));
  SmartPointer<PermissionSet> root(new RootPermissionSet());
  struct Row {
    PermissionSet* set;
    Uid uid;
    const char16_t* name;
    std::vector<Uid> kinds;
    std::vector<Uid> notKinds;
  };
  // Each kinds list holds the row's own id followed by its base classes. Each notKinds list holds
  // siblings or subclasses, so isKindOf is checked to answer only upward.
  const Row rows[] = {
      {plain.getBody(), 0x20064, u"PermissionSet", {0x20064}, {0x20069, 0x20068}},
      {mutableSet.getBody(), 0x20069, u"MutablePermissionSet", {0x20069, 0x20064}, {0x20068}},
      {composite.getBody(), 0x20068, u"CompositePermissionSet", {0x20068, 0x20064}, {0x20069, 0x2006A}},
      {root.getBody(), 0x2006A, u"RootPermissionSet", {0x2006A, 0x20068, 0x20064}, {0x20069}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.uid);
    EXPECT_EQ(row.set->getClassId(), row.uid);
    EXPECT_EQ(row.set->getClassName(), row.name);
    for (Uid kind : row.kinds) EXPECT_TRUE(row.set->isKindOf(kind)) << kind;
    for (Uid kind : row.notKinds) EXPECT_FALSE(row.set->isKindOf(kind)) << kind;
  }
  // A root made by the default constructor is named "root", is active and composes with Or.
  EXPECT_EQ(root->getName(), u"root");
  EXPECT_TRUE(root->isActive());
  EXPECT_EQ(static_cast<RootPermissionSet*>(root.getBody())->getLogicalOperation(), Or);
  // Each set has an instance id of its own.
  EXPECT_NE(plain->getInstanceId(), mutableSet->getInstanceId());
}

// Each false below removes exactly one condition of isPermitted. A permission is granted only when
// the set is active, the group entry is active, the permission is held, and the permission asked
// with is itself active.
TEST(PermissionSet, IsPermittedNeedsActiveSetEntryAndPermission) {
  auto set = makeSet(u"s", {&X});
  set->addGroup(SmartPointer<PermissionGroup>(new PermissionGroup(3)), false);
  set->getGroup(3)->add(W);
  EXPECT_TRUE(set->isPermitted(X));
  EXPECT_FALSE(set->isPermitted(Y));                             // not held
  EXPECT_FALSE(set->isPermitted(W));                             // entry inactive
  EXPECT_FALSE(set->isPermitted(MetaPermission(&defX, false)));  // asked with an inactive one
  set->setActive(false);
  EXPECT_FALSE(set->isPermitted(X));
  EXPECT_FALSE(set->isActive());
}

TEST(PermissionSet, AddPermissionFillsGroupsAndIgnoresKnownKeys) {
  // The third and fourth fields of renamed match defX's group and key, so this definition collides
  // with X under a different name.
  constexpr PermissionDefinition renamed{"Other", 2, 1, 1, u"same key as X"};
  auto set = makeSet(u"s", {&X, &W, &Y});
  // The colliding key is ignored: X stays as it is and "Other" never appears in the held names.
  set->addPermission(MetaPermission(&renamed, false));
  // Groups are made on demand per group id. Permissions are kept in key order, so X and Y sit
  // together in group 1 although W was added between them.
  EXPECT_EQ(heldAll(set), "X Y | W");
  // A group created by addPermission is referenced by its one entry only, so its count is 1.
  EXPECT_EQ(set->getGroup(1)->getShareCount(), 1);
  EXPECT_FALSE(set->getGroup(2).isValid());
  EXPECT_FALSE(set->hasBeenComposed());
}

// A group's share count equals the number of set entries that reference it. Adding, replacing,
// clearing and destroying entries each move the count.
TEST(PermissionSet, ShareCountsFollowTheEntries) {
  SmartPointer<PermissionGroup> group(new PermissionGroup(1));
  group->add(X);
  SmartPointer<PermissionSet> a(new PermissionSet(u"a", true));
  SmartPointer<PermissionSet> b(new PermissionSet(u"b", true));
  // The same group added to two sets reaches a count of 2, which is what isShared reports.
  a->addGroup(group, true);
  b->addGroup(group, true);
  EXPECT_TRUE(group->isShared());
  // Replacing the entry lets go of the old group.
  b->addGroup(SmartPointer<PermissionGroup>(new PermissionGroup(1)), true);
  EXPECT_EQ(group->getShareCount(), 1);
  // clearGroups releases every entry, so the group's count drops from 1 to 0.
  a->clearGroups();
  EXPECT_EQ(group->getShareCount(), 0);
  EXPECT_TRUE(a->allGroupsEmpty());
  a->addGroup(group, true);
  a.release();  // the destructor clears the groups
  EXPECT_EQ(group->getShareCount(), 0);
}

// allGroupsEmpty is true both with no groups and with groups that hold no permissions.
TEST(PermissionSet, AllGroupsEmpty) {
  SmartPointer<PermissionSet> set(new PermissionSet(u"s", true));
  EXPECT_TRUE(set->allGroupsEmpty());
  set->addGroup(SmartPointer<PermissionGroup>(new PermissionGroup(1)), true);
  EXPECT_TRUE(set->allGroupsEmpty());
  set->getGroup(1)->add(X);
  EXPECT_FALSE(set->allGroupsEmpty());
}

// getGroupForWriting returns the entry's own group when only that entry references it. Otherwise
// it puts a private copy into the entry and returns the copy.
TEST(PermissionSet, GroupForWritingCopiesASharedGroup) {
  auto owner = makeSet(u"owner", {&X, &Y});
  const SmartPointer<PermissionGroup> original = owner->getGroup(1);
  SmartPointer<PermissionSet> set(new PermissionSet(u"s", true));
  PermissionSet::Entry alone{true, SmartPointer<PermissionGroup>(new PermissionGroup(2))};
  // A count of 1 models a group referenced by this one entry only.
  alone.group->incrementShareCount();
  const PermissionGroup* before = alone.group.getBody();
  EXPECT_EQ(set->getGroupForWriting(alone).getBody(), before);  // not shared: the same group

  // Shared by an inactive entry: a copy, all inactive, and the entry becomes active.
  original->incrementShareCount();
  PermissionSet::Entry entry{false, original};
  // After the copy, the entry points at the new group with count 1, the original drops back to 1,
  // and the entry is switched active. The copied permissions are all inactive, so nothing is
  // granted through them yet.
  const SmartPointer<PermissionGroup> copy = set->getGroupForWriting(entry);
  EXPECT_NE(copy.getBody(), original.getBody());
  EXPECT_EQ(entry.group.getBody(), copy.getBody());
  EXPECT_TRUE(entry.isActive);
  EXPECT_EQ(copy->getShareCount(), 1);
  EXPECT_EQ(original->getShareCount(), 1);
  EXPECT_EQ(held(copy), "-X -Y");
  EXPECT_EQ(held(original), "X Y");
}

// mergeGroup's second argument picks sharing (true) or copying (false). The third is the activity
// of the entry being filled.
TEST(PermissionSet, MergeGroupSharesOrCopies) {
  auto source = makeSet(u"source", {&X, &Y});
  const SmartPointer<PermissionGroup> group = source->getGroup(1);

  SmartPointer<PermissionSet> sharing(new PermissionSet(u"sharing", true));
  // Sharing puts the very same group into a new, inactive entry and raises its count.
  sharing->mergeGroup(group, true, false);
  EXPECT_EQ(sharing->getGroup(1).getBody(), group.getBody());
  EXPECT_TRUE(group->isShared());
  EXPECT_FALSE(sharing->isPermitted(X));  // the entry is inactive

  SmartPointer<PermissionSet> copying(new PermissionSet(u"copying", true));
  // Copying gives a fresh group whose permissions are all inactive, while the source group stays
  // active.
  copying->mergeGroup(group, false, false);
  EXPECT_NE(copying->getGroup(1).getBody(), group.getBody());
  EXPECT_EQ(held(copying->getGroup(1)), "-X -Y");
  EXPECT_EQ(held(group), "X Y");

  // Into an existing entry the group is merged, the shared one first copied.
  auto more = makeSet(u"more", {&Z});
  // Merging into an existing entry that holds a shared group first copies it, so the source's
  // group is not changed. Z keeps its own activity, while X and Y stay inactive from the earlier
  // sharing.
  sharing->mergeGroup(more->getGroup(1), true, true);
  EXPECT_NE(sharing->getGroup(1).getBody(), group.getBody());
  EXPECT_EQ(held(sharing->getGroup(1)), "-X -Y Z");
  EXPECT_EQ(held(group), "X Y");
  EXPECT_TRUE(sharing->isPermitted(Z));
}

// Merging an active set makes the inactive target active. Merging the inactive set b leaves the
// target active and does not grant b's Y.
TEST(PermissionSet, MergeSetNeverMakesInactive) {
  SmartPointer<PermissionSet> target(new PermissionSet(u"t", false));
  target->mergeSet(*makeSet(u"a", {&X}), true);
  EXPECT_TRUE(target->isActive());
  target->mergeSet(*makeSet(u"b", {&Y}, false), true);
  EXPECT_TRUE(target->isActive());
  EXPECT_EQ(granted(*target), "X");
}

// The search tests the set itself and then its members depth first in member order. So b, inside
// the second member inner, is found before b2, which is the third member.
TEST(PermissionSet, FindByName) {
  auto a = makeSet(u"Alpha", {});
  auto b = makeSet(u"Beta", {});
  auto b2 = makeSet(u"Beta", {});
  auto inner = makeComposite(u"Inner", Or, {b});
  auto outer = makeComposite(u"Outer", And, {a, inner, b2});
  EXPECT_EQ(outer->findByName(u"Outer").getBody(), outer.getBody());
  EXPECT_EQ(outer->findByName(u"Inner").getBody(), inner.getBody());
  EXPECT_EQ(outer->findByName(u"Beta").getBody(), b.getBody());  // first hit in member order
  // Names are matched case-sensitively.
  EXPECT_FALSE(outer->findByName(u"alpha").isValid());           // case counts
  EXPECT_EQ(a->findByName(u"Alpha").getBody(), a.getBody());
  EXPECT_FALSE(a->findByName(u"Beta").isValid());
}

// addPermissionSet takes ownership of a member only when it has no owner yet, but it lists and
// composes the member either way.
TEST(PermissionSet, OwnersAreTakenOnlyWhenFree) {
  auto shared = makeSet(u"shared", {&X});
  auto first = makeComposite(u"first", Or, {shared});
  auto second = makeComposite(u"second", Or, {shared});
  EXPECT_EQ(shared->getOwner(), first.getBody());
  ASSERT_EQ(second->getPermissionSets().size(), 1u);  // added all the same
  second->compose();
  EXPECT_EQ(granted(*second), "X");
  // Removing members lets go only of those this set owns.
  second->removeAllPermissionSets();
  EXPECT_EQ(shared->getOwner(), first.getBody());
  EXPECT_FALSE(second->hasBeenComposed());
  EXPECT_EQ(granted(*second), "");
  first->removeAllPermissionSets();
  EXPECT_FALSE(shared->hasOwner());
  // setOwner(new, expected) changes the owner only when the current owner equals expected. shared
  // has no owner now, so expecting first fails and expecting nullptr succeeds.
  EXPECT_FALSE(shared->setOwner(nullptr, first.getBody()));
  EXPECT_TRUE(shared->setOwner(second.getBody(), nullptr));
  EXPECT_EQ(shared->getOwner(), second.getBody());
  second.release();  // the destructor lets go of nothing it does not hold as a member
  EXPECT_TRUE(shared->hasOwner());
  // Passing the current owner as expected clears the owner, so shared is left without an owner at
  // the end of the test.
  shared->setOwner(nullptr, shared->getOwner());
}

// A single-member Or composition shares the member's group, raising its count to 2. Destroying the
// composite drops that reference and frees the member from its owner.
TEST(PermissionSet, DestroyedCompositeLetsGoOfItsMembers) {
  auto member = makeSet(u"member", {&X});
  auto composite = makeComposite(u"c", Or, {member});
  composite->compose();
  EXPECT_TRUE(member->getGroup(1)->isShared());
  composite.release();
  EXPECT_FALSE(member->hasOwner());
  EXPECT_EQ(member->getGroup(1)->getShareCount(), 1);
}

// --- Composition ------------------------------------------------------------------------------

struct Member {
  // The member's permissions in the order they are added.
  std::vector<const Permission*> held;
  bool active = true;
};

struct CompositionRow {
  const char* name;
  std::int32_t operation;
  std::vector<Member> members;
  std::string granted;
  std::string exclusions;  // "<none>" for none
  bool active;
};

// Builds an active composite with one fresh mutable set per member row, then composes it once.
SmartPointer<CompositePermissionSet> composed(const CompositionRow& row) {
  SmartPointer<CompositePermissionSet> set(new CompositePermissionSet(u"c", row.operation, true));
  for (const Member& member : row.members) set->addPermissionSet(makeSet(u"m", member.held, member.active));
  set->compose();
  return set;
}

// Or grants every permission held by an active member, ignores inactive members, produces no
// exclusion set, and leaves the composite active even when every member is inactive.
TEST(CompositePermissionSet, OrTable) {
  const CompositionRow rows[] = {
      {"disjoint", Or, {{{&X}}, {{&Y}}}, "X Y", "<none>", true},
      {"two groups", Or, {{{&X, &W}}, {{&X}}}, "X W", "<none>", true},
      {"inactive member", Or, {{{&X}, false}, {{&Y}}}, "Y", "<none>", true},
      {"same permission, one inactive", Or, {{{&X}, false}, {{&X}}}, "X", "<none>", true},
      {"all inactive", Or, {{{&X}, false}, {{&Y}, false}}, "", "<none>", true},
      {"empty members", Or, {{{}}, {{}}}, "", "<none>", true},
      {"one member", Or, {{{&X, &Y, &Z, &W}}}, "X Y Z W", "<none>", true},
  };
  for (const CompositionRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto set = composed(row);
    EXPECT_EQ(granted(*set), row.granted);
    EXPECT_EQ(heldAll(set->getExclusions()), row.exclusions);
    EXPECT_EQ(set->isActive(), row.active);
    EXPECT_TRUE(set->hasBeenComposed());
  }
}

// And grants only what every member holds, and puts permissions held by some but not all members
// into the exclusions. In "overlap", {X,Y} and {Y,Z} share Y, so Y is granted and X and Z are
// excluded. In "later member inactive", the composite itself ends inactive with no exclusions. In
// "first member inactive", it stays active with the unmatched Y excluded as inactive.
TEST(CompositePermissionSet, AndTable) {
  const CompositionRow rows[] = {
      {"overlap", And, {{{&X, &Y}}, {{&Y, &Z}}}, "Y", "X Z", true},
      {"group only in one", And, {{{&X, &W}}, {{&X}}}, "X", "W", true},
      {"same sets", And, {{{&X, &Y}}, {{&X, &Y}}}, "X Y", "<none>", true},
      {"nothing in common", And, {{{&X}}, {{&Y}}, {{&X}}}, "", "X Y", true},
      {"first member empty", And, {{{}}, {{&X}}, {{&W}}}, "", "X | W", true},
      {"first member inactive", And, {{{&X, &Y}, false}, {{&X}}}, "", "-Y", true},
      {"later member inactive", And, {{{&X}}, {{&X}, false}}, "", "<none>", false},
      {"three members", And, {{{&X, &Y, &Z}}, {{&X, &Y}}, {{&Y, &Z}}}, "Y", "X Z", true},
  };
  for (const CompositionRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto set = composed(row);
    EXPECT_EQ(granted(*set), row.granted);
    EXPECT_EQ(heldAll(set->getExclusions()), row.exclusions);
    EXPECT_EQ(set->isActive(), row.active);
  }
}

// Y is active in b but inactive in a, so the composed Y is inactive and not granted. The composite
// works on copies, leaving the members' groups untouched.
TEST(CompositePermissionSet, AndKeepsActivityOnlyWhenActiveInEveryMember) {
  auto a = makeSet(u"a", {&X, &Y});
  a->getGroup(1)->find(Y)->setActive(false);
  auto composite = makeComposite(u"c", And, {a, makeSet(u"b", {&X, &Y})});
  composite->compose();
  EXPECT_EQ(held(composite->getGroup(1)), "X -Y");
  EXPECT_EQ(granted(*composite), "X");
  // The members' own groups are not touched.
  EXPECT_EQ(held(a->getGroup(1)), "X -Y");
}

// Group 3 exists only in a, so the composite shares it and its count becomes 2. Group 1 exists in
// both a and b, so the composite gets a copy merging X and Y, and a's group 1 keeps count 1 and
// holds only X.
TEST(CompositePermissionSet, OrSharesAGroupUntilASecondMemberHasIt) {
  auto a = makeSet(u"a", {&X, &W});
  auto b = makeSet(u"b", {&Y});
  auto composite = makeComposite(u"c", Or, {a, b});
  composite->compose();
  EXPECT_NE(composite->getGroup(1).getBody(), a->getGroup(1).getBody());
  EXPECT_EQ(composite->getGroup(3).getBody(), a->getGroup(3).getBody());
  EXPECT_EQ(a->getGroup(3)->getShareCount(), 2);
  EXPECT_EQ(a->getGroup(1)->getShareCount(), 1);
  EXPECT_EQ(held(a->getGroup(1)), "X");
  EXPECT_EQ(held(composite->getGroup(1)), "X Y");
  // Composing again gives the same.
  composite->compose();
  EXPECT_EQ(granted(*composite), "X Y W");
  EXPECT_EQ(a->getGroup(3)->getShareCount(), 2);
}

// The inner And excludes X, and the outer Or gathers its members' exclusions into its own
// exclusion set.
TEST(CompositePermissionSet, MemberExclusionsAreCollected) {
  auto inner = makeComposite(u"inner", And, {makeSet(u"a", {&X, &Y}), makeSet(u"b", {&Y})});
  auto outer = makeComposite(u"outer", Or, {inner, makeSet(u"c", {&Z})});
  outer->compose();
  EXPECT_EQ(granted(*outer), "Y Z");
  EXPECT_EQ(heldAll(outer->getExclusions()), "X");
  EXPECT_EQ(heldAll(inner->getExclusions()), "X");
}

// The outer And's exclusions are X from inner plus Z, which only c holds. Inner's exclusion set
// still reads just "X", so collecting does not write into a member's exclusions.
TEST(CompositePermissionSet, CollectingExclusionsLeavesThoseOfMembersAlone) {
  auto inner = makeComposite(u"inner", And, {makeSet(u"a", {&X, &Y}), makeSet(u"b", {&Y})});
  auto outer = makeComposite(u"outer", And, {inner, makeSet(u"c", {&Y, &Z})});
  outer->compose();
  EXPECT_EQ(granted(*outer), "Y");
  EXPECT_EQ(heldAll(outer->getExclusions()), "X Z");
  EXPECT_EQ(heldAll(inner->getExclusions()), "X");
}

// With no members, compose still drops hand-added groups but does not count as composed and makes
// no exclusion set.
TEST(CompositePermissionSet, WithoutMembersComposesNothing) {
  SmartPointer<CompositePermissionSet> set(new CompositePermissionSet(u"c", Or, true));
  set->addGroup(SmartPointer<PermissionGroup>(new PermissionGroup(1)), true);
  set->getGroup(1)->add(X);
  set->compose();
  EXPECT_FALSE(set->hasBeenComposed());
  EXPECT_FALSE(set->getGroup(1).isValid());
  EXPECT_FALSE(set->getExclusions().isValid());
}

// Operation 3 is neither And nor Or: compose marks the set composed but grants nothing and makes
// no exclusion set.
TEST(CompositePermissionSet, UnknownOperationComposesNothing) {
  auto set = makeComposite(u"c", 3, {makeSet(u"a", {&X})});
  set->compose();
  EXPECT_TRUE(set->hasBeenComposed());
  EXPECT_EQ(granted(*set), "");
  EXPECT_FALSE(set->getExclusions().isValid());
}

// Only 1 yields "And"; 0, 3 and -1 all fall back to "Or". getLogicalOperation still returns the
// raw value passed in.
TEST(CompositePermissionSet, LogicalOperationText) {
  const std::pair<std::int32_t, const char16_t*> rows[] = {
      {1, u"And"}, {2, u"Or"}, {3, u"Or"}, {0, u"Or"}, {-1, u"Or"}};
  for (const auto& [operation, text] : rows) {
    CompositePermissionSet set(u"c", operation, true);
    // The text carries the untranslatedMark() prefix in front of the operation name.
    EXPECT_EQ(set.getLogicalOperationText(), untranslatedMark() + text) << operation;
    EXPECT_EQ(set.getLogicalOperation(), operation);
  }
}

// reset clears the composed groups and exclusions but keeps the members. removeAllPermissionSets
// then releases them, restoring each member's group count to 1.
TEST(CompositePermissionSet, ResetAndRemoveAll) {
  auto a = makeSet(u"a", {&X});
  auto set = makeComposite(u"c", And, {a, makeSet(u"b", {&Y})});
  set->compose();
  ASSERT_TRUE(set->getExclusions().isValid());
  set->reset();
  EXPECT_FALSE(set->hasBeenComposed());
  EXPECT_FALSE(set->getExclusions().isValid());
  EXPECT_TRUE(set->allGroupsEmpty());
  EXPECT_EQ(set->getPermissionSets().size(), 2u);
  set->removeAllPermissionSets();
  EXPECT_TRUE(set->getPermissionSets().empty());
  EXPECT_FALSE(a->hasOwner());
  EXPECT_EQ(a->getGroup(1)->getShareCount(), 1);
}

// The expected dump starts with the composite line and the set line, then each group entry with
// its permissions. It continues with the "* Exclusions:" section, whose set has the composite's
// name and is not composed, and then "* Permission Sets:" with each member dumped. Lines are
// joined by "\r\n" with none after the last.
TEST(CompositePermissionSet, DumpOfAnAndWithExclusions) {
  auto set = makeComposite(u"both", And, {makeSet(u"A", {&X, &Y}), makeSet(u"B", {&Y, &Z})});
  set->compose();
  // Builds one permission line. The id is the permission's key and the description is the
  // lowercased name, which matches the test definitions u"x", u"y" and u"z".
  auto line = [](const char* name, const char* active, int id) {
    return std::string("  - Permission, name = '") + name + "', isActive = " + active +
           ", group = 1, namespace = zor::base, id = " + std::to_string(id) + ", description = '" +
           static_cast<char>(name[0] - 'A' + 'a') + "'";
  };
  const std::string expected =
      "CompositePermissionSet, logOp = And\r\n"
      "PermissionSet, name = 'both', isActive = true, hasBeenComposed = true, hasOwner = false\r\n"
      "- isActive = true, PermissionGroup, group = 1, shareCount = 1, address = ADDR\r\n"
      "  Permissions:\r\n" +
      line("Y", "true", 2) +
      "\r\n* Exclusions:\r\n"
      "PermissionSet, name = 'both', isActive = true, hasBeenComposed = false, hasOwner = false\r\n"
      "- isActive = true, PermissionGroup, group = 1, shareCount = 1, address = ADDR\r\n"
      "  Permissions:\r\n" +
      line("X", "true", 1) + "\r\n" + line("Z", "true", 3) +
      "\r\n* Permission Sets:\r\n"
      "PermissionSet, name = 'A', isActive = true, hasBeenComposed = true, hasOwner = true\r\n"
      "- isActive = true, PermissionGroup, group = 1, shareCount = 1, address = ADDR\r\n"
      "  Permissions:\r\n" +
      line("X", "true", 1) + "\r\n" + line("Y", "true", 2) +
      "\r\nPermissionSet, name = 'B', isActive = true, hasBeenComposed = true, hasOwner = true\r\n"
      "- isActive = true, PermissionGroup, group = 1, shareCount = 1, address = ADDR\r\n"
      "  Permissions:\r\n" +
      line("Y", "true", 2) + "\r\n" + line("Z", "true", 3);
  // dumpOf replaces each 16-digit hex address with "ADDR", so the expected text can be fixed.
  EXPECT_EQ(dumpOf(*set), expected);
}

// Operation 7 prints as "Or". A set with no groups prints no group lines, and the exclusion and
// member sections print their "No" forms.
TEST(CompositePermissionSet, DumpWithoutExclusionsOrMembers) {
  SmartPointer<CompositePermissionSet> empty(new CompositePermissionSet(u"e", 7, false));
  EXPECT_EQ(dumpOf(*empty),
            "CompositePermissionSet, logOp = Or\r\n"
            "PermissionSet, name = 'e', isActive = false, hasBeenComposed = false, hasOwner = false\r\n"
            "* No Exclusions\r\n"
            "* No Permission Sets");
  auto set = makeComposite(u"or", Or, {makeSet(u"A", {}, false)});
  // An inactive empty group is still listed, flagged "[**Empty**]". The member A has no groups, so
  // its dump is a single line.
  set->addGroup(SmartPointer<PermissionGroup>(new PermissionGroup(4)), false);
  EXPECT_EQ(dumpOf(*set),
            "CompositePermissionSet, logOp = Or\r\n"
            "PermissionSet, name = 'or', isActive = true, hasBeenComposed = false, hasOwner = false\r\n"
            "- isActive = false, PermissionGroup, group = 4, shareCount = 1, address = ADDR  [**Empty**]\r\n"
            "* No Exclusions\r\n"
            "* Permission Sets:\r\n"
            "PermissionSet, name = 'A', isActive = false, hasBeenComposed = false, hasOwner = true");
}

// --- Incremental updates ------------------------------------------------------------------------

TEST(CompositePermissionSet, OrUpdatesWhenMembersChangeActivity) {
  // After one compose, member activity changes update the Or result without recomposing. X stays
  // granted while any active member holds it.
  auto a = makeSet(u"a", {&X});
  auto b = makeSet(u"b", {&Y});
  auto both = makeSet(u"both", {&X});
  auto set = makeComposite(u"c", Or, {a, b, both});
  set->compose();
  both->setActive(false);  // X still granted by a
  EXPECT_EQ(granted(*set), "X Y");
  a->setActive(false);
  EXPECT_EQ(granted(*set), "Y");
  both->setActive(true);
  EXPECT_EQ(granted(*set), "X Y");
  both->setActive(false);
  b->setActive(false);
  EXPECT_EQ(granted(*set), "");
  a->setActive(true);
  b->setActive(true);
  EXPECT_EQ(granted(*set), "X Y");
}

// Both paths are reversible: the shared group by toggling its entry, and the copied group by
// toggling its permissions.
TEST(CompositePermissionSet, OrUpdatesASharedGroupThroughItsEntry) {
  auto a = makeSet(u"a", {&X, &W});
  auto set = makeComposite(u"c", Or, {a, makeSet(u"b", {&Y})});
  set->compose();
  a->setActive(false);
  EXPECT_EQ(granted(*set), "Y");  // W's group is shared, X's is a copy
  a->setActive(true);
  EXPECT_EQ(granted(*set), "X Y W");
}

// With And, Y stays granted only while all three members are active, and reactivating one member
// is not enough while another is off.
TEST(CompositePermissionSet, AndUpdatesWhenMembersChangeActivity) {
  auto a = makeSet(u"a", {&X, &Y});
  auto b = makeSet(u"b", {&Y});
  auto c = makeSet(u"c", {&Y});
  auto set = makeComposite(u"and", And, {a, b, c});
  set->compose();
  EXPECT_EQ(granted(*set), "Y");
  b->setActive(false);
  EXPECT_EQ(granted(*set), "");
  c->setActive(false);
  b->setActive(true);  // c still refuses
  EXPECT_EQ(granted(*set), "");
  c->setActive(true);
  EXPECT_EQ(granted(*set), "Y");
}

// A member tells its owner about changes only once it has been composed. An ownerless set just
// changes itself.
TEST(CompositePermissionSet, ChangesOfUncomposedOrOwnerlessSetsStayLocal) {
  auto a = makeSet(u"a", {&X});
  auto set = makeComposite(u"c", Or, {a});
  set->compose();
  auto loose = makeSet(u"loose", {&Y});
  loose->setActive(false);  // no owner: nothing else to tell
  EXPECT_FALSE(loose->isActive());
  // A member that was never composed does not tell its owner.
  auto fresh = makeSet(u"fresh", {&Z});
  set->addPermissionSet(fresh);
  fresh->setActive(false);
  EXPECT_EQ(granted(*set), "X");
  // reset leaves a uncomposed, so its later deactivation no longer reaches set and X remains
  // granted.
  a->reset();
  a->setActive(false);
  EXPECT_EQ(granted(*set), "X");
}

// A change in a updates mid, and mid's resulting change is passed on to top. Deactivating mid as a
// whole drops everything it gave top.
TEST(CompositePermissionSet, ChangesTravelUpNestedComposites) {
  auto a = makeSet(u"a", {&X});
  auto b = makeSet(u"b", {&Y});
  auto mid = makeComposite(u"mid", Or, {a, b});
  auto top = makeComposite(u"top", Or, {mid, makeSet(u"c", {&Z})});
  top->compose();
  EXPECT_EQ(granted(*top), "X Y Z");
  a->setActive(false);
  EXPECT_EQ(granted(*mid), "Y");
  EXPECT_EQ(granted(*top), "Y Z");
  mid->setActive(false);
  EXPECT_EQ(granted(*top), "Z");
  mid->setActive(true);
  a->setActive(true);
  EXPECT_EQ(granted(*top), "X Y Z");
}

}  // namespace
}  // namespace zor::base
