/*
 * Tests PermissionGroup, which holds clones of permissions keyed by permission key under one group
 * id and answers find, contains and grants. Groups are built through groupOf and read through
 * held, where a leading minus marks an inactive permission. Merge and intersect combine two groups
 * under two activity flags, and intersect can move the permissions held by only one side into a
 * group of exclusions. A share count, separate from the held permissions, counts sharers and
 * starts again at zero in a copy.
 */
#include "zor/base/permission/permissiongroup.h"

#include <gtest/gtest.h>

#include <optional>

#include "zor/base/permission/permissiontest.h"

namespace zor::base {
namespace {

using namespace test;

// Same key as X but another name, to show which of two same-key permissions a group keeps.
constexpr PermissionDefinition defXRenamed{"XRenamed", 2, 1, 1, u"same key as X"};

SmartPointer<PermissionGroup> groupOf(std::initializer_list<const Permission*> permissions) {
  SmartPointer<PermissionGroup> group(new PermissionGroup(1));
  for (const Permission* permission : permissions) group->add(*permission);
  return group;
}

TEST(PermissionGroup, Identity) {
  PermissionGroup group(1);
  EXPECT_EQ(group.getClassId(), 0x20067u);
  EXPECT_EQ(group.getClassName(), u"PermissionGroup");
  EXPECT_TRUE(group.isKindOf(0x20067));
  EXPECT_FALSE(group.isKindOf(0x20064));
}

TEST(PermissionGroup, KeepsTheFirstPermissionPerKey) {
  const MetaPermission renamed(&defXRenamed, false);
  // renamed is added first and inactive; X, added next with the same key, is dropped, so held
  // shows -XRenamed.
  auto group = groupOf({&renamed, &X, &Y});
  EXPECT_EQ(held(group), "-XRenamed Y");
  ASSERT_NE(group->find(X), nullptr);
  // find looks up by key, so asking for X returns the renamed permission.
  EXPECT_EQ(group->find(X)->getName(), u"XRenamed");
  // Held are clones: changing the original changes nothing in the group.
  EXPECT_NE(group->find(Y), &Y);
}

TEST(PermissionGroup, FindContainsGrants) {
  MetaPermission inactiveY(&defY, false);
  auto group = groupOf({&X, &inactiveY});
  EXPECT_TRUE(group->contains(X));
  EXPECT_FALSE(group->contains(Z));
  EXPECT_EQ(group->find(Z), nullptr);
  // grants needs the permission held, active in the group and active in the query.
  EXPECT_TRUE(group->grants(X));
  EXPECT_FALSE(group->grants(Y));  // held inactive
  MetaPermission inactiveX(&defX, false);
  EXPECT_FALSE(group->grants(inactiveX));  // asked with an inactive one
  EXPECT_FALSE(group->grants(Z));
  EXPECT_FALSE(group->isEmpty());
  EXPECT_TRUE(PermissionGroup(4).isEmpty());
}

TEST(PermissionGroup, ShareCount) {
  PermissionGroup group(1);
  EXPECT_EQ(group.getShareCount(), 0);
  group.decrementShareCount();  // never below 0
  EXPECT_EQ(group.getShareCount(), 0);
  EXPECT_EQ(group.incrementShareCount(), 1);
  // Shared means more than one holder: a count of 1 is not shared, 2 is.
  EXPECT_FALSE(group.isShared());
  EXPECT_EQ(group.incrementShareCount(), 2);
  EXPECT_TRUE(group.isShared());
  group.decrementShareCount();
  EXPECT_FALSE(group.isShared());
}

TEST(PermissionGroup, CopyClonesPermissionsAndIsNotShared) {
  MetaPermission inactiveY(&defY, false);
  auto group = groupOf({&X, &inactiveY});
  group->incrementShareCount();
  group->incrementShareCount();
  PermissionGroup copy(*group);
  // The copy keeps the group id but starts with share count 0.
  EXPECT_EQ(copy.getGroupId(), 1);
  EXPECT_EQ(copy.getShareCount(), 0);
  copy.setAllActive(true);
  // setAllActive on the copy leaves the original's Y inactive, showing the copy holds its own
  // clones.
  EXPECT_EQ(held(group), "X -Y");
  EXPECT_TRUE(copy.grants(Y));
  EXPECT_NE(copy.find(X), group->find(X));
}

// One permission X merged into a group that holds it in a given state, or not at all.
TEST(PermissionGroup, MergeTable) {
  struct Row {
    std::optional<bool> mine;  // none: not held
    bool theirs;
    bool keepActive;
    bool otherActive;
    bool expected;
  };
  // In the not-held rows keepActive has no effect, as the second row shows.
  const Row rows[] = {
      // Not held: a clone, active when the other side and its permission are.
      {std::nullopt, true, false, true, true},
      {std::nullopt, true, true, false, false},
      {std::nullopt, false, true, true, false},
      // Held: (keepActive and mine) or (otherActive and theirs).
      {true, false, true, false, true},
      {true, true, false, false, false},
      {true, false, false, true, false},
      {false, true, true, true, true},
      {false, true, true, false, false},
      {false, false, true, true, false},
      {true, true, false, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "mine " << (row.mine ? (*row.mine ? "active" : "inactive") : "none")
                                    << ", theirs " << row.theirs << ", keep " << row.keepActive << ", other "
                                    << row.otherActive);
    SmartPointer<PermissionGroup> mine(new PermissionGroup(1));
    if (row.mine) mine->add(MetaPermission(&defX, *row.mine));
    auto theirs = groupOf({});
    theirs->add(MetaPermission(&defX, row.theirs));
    theirs->add(Y);
    mine->merge(*theirs, row.keepActive, row.otherActive);
    ASSERT_NE(mine->find(X), nullptr);
    EXPECT_EQ(mine->find(X)->isActive(), row.expected);
    // Y is held only by theirs, so it arrives active exactly when otherActive is true.
    EXPECT_EQ(mine->grants(Y), row.otherActive);
  }
}

TEST(PermissionGroup, IntersectKeepsCommonAndExcludesTheRest) {
  auto mine = groupOf({&X, &Y});
  auto theirs = groupOf({&Y, &Z});
  auto exclusions = groupOf({});
  // mine keeps only Y; X, held only by mine, and Z, held only by theirs, go to exclusions.
  mine->intersect(*theirs, exclusions.getBody(), true, true);
  EXPECT_EQ(held(mine), "Y");
  EXPECT_EQ(held(exclusions), "X Z");
  // Without exclusions the dropped ones just go.
  auto again = groupOf({&X, &Y});
  again->intersect(*theirs, nullptr, true, true);
  EXPECT_EQ(held(again), "Y");
  // The other group is left unchanged.
  EXPECT_EQ(held(theirs), "Y Z");
}

// A permission held by both sides stays active only when all four flags are true.
TEST(PermissionGroup, IntersectActivityTable) {
  struct Row {
    bool thisActive, mine, otherActive, theirs, expected;
  };
  const Row rows[] = {
      {true, true, true, true, true},   {false, true, true, true, false}, {true, false, true, true, false},
      {true, true, false, true, false}, {true, true, true, false, false}, {false, false, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.thisActive << row.mine << row.otherActive << row.theirs);
    auto mine = groupOf({});
    mine->add(MetaPermission(&defX, row.mine));
    auto theirs = groupOf({});
    theirs->add(MetaPermission(&defX, row.theirs));
    auto exclusions = groupOf({});
    mine->intersect(*theirs, exclusions.getBody(), row.thisActive, row.otherActive);
    EXPECT_EQ(mine->find(X)->isActive(), row.expected);
    // X is held on both sides, so nothing is excluded whatever the flags.
    EXPECT_TRUE(exclusions->isEmpty());
  }
}

TEST(PermissionGroup, ExcludedPermissionsKeepTheirActivity) {
  auto mine = groupOf({});
  mine->add(MetaPermission(&defX, false));
  auto theirs = groupOf({&Z});
  auto exclusions = groupOf({});
  // X keeps its inactive state in exclusions, while Z arrives active even though otherActive is
  // false.
  mine->intersect(*theirs, exclusions.getBody(), true, false);
  EXPECT_TRUE(mine->isEmpty());
  EXPECT_EQ(held(exclusions), "-X Z");
}

TEST(PermissionGroup, IntersectWithItself) {
  auto group = groupOf({&X, &Y});
  // A group intersected with itself keeps every permission; the second call, with otherActive
  // false, makes all of them inactive, as the four-flag rule predicts.
  group->intersect(*group, nullptr, true, true);
  EXPECT_EQ(held(group), "X Y");
  group->intersect(*group, nullptr, true, false);
  EXPECT_EQ(held(group), "-X -Y");
}

TEST(PermissionGroup, Dump) {
  auto empty = SmartPointer<PermissionGroup>(new PermissionGroup(7));
  empty->incrementShareCount();
  // An empty group shows its placeholder on the header line, after the share count.
  EXPECT_EQ(dumpOf(*empty), "PermissionGroup, group = 7, shareCount = 1, address = ADDR  [**Empty**]");
  auto group = groupOf({&Y, &X});
  // Y is made inactive through the held clone that find returns.
  group->find(Y)->setActive(false);
  // X is listed first though Y was added first, each permission on its own indented line with CRLF
  // breaks.
  EXPECT_EQ(dumpOf(*group),
            "PermissionGroup, group = 1, shareCount = 0, address = ADDR\r\n"
            "  Permissions:\r\n"
            "  - Permission, name = 'X', isActive = true, group = 1, namespace = zor::base, id = 1, "
            "description = 'x'\r\n"
            "  - Permission, name = 'Y', isActive = false, group = 1, namespace = zor::base, id = 2, "
            "description = 'y'");
}

TEST(PermissionGroup, DumpShowsTheFullAddress) {
  PermissionGroup group(1);
  WStringWriter writer;
  group.dump(writer);
  // Where the expectations above read ADDR, the raw dump holds the object's full hex address, as
  // found here.
  EXPECT_NE(writer.toWString().find(StringConverter::pointerToHexWString(&group)), WString::npos);
}

}  // namespace
}  // namespace zor::base
