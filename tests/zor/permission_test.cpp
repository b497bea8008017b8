/*
 * Tests MetaPermission, a Permission made of a constant PermissionDefinition record and an active
 * flag. The tests check how the 64-bit key is packed, that equality and order go by key alone,
 * that cloning copies both the record and the flag, that the accessors read the record, and the
 * text toString writes. The records are local to the test: develop and sameKey share namespace,
 * group and index but differ in name and description.
 */
#include "zor/permission.h"

#include <gtest/gtest.h>

#include <memory>

#include "zor/base/permission/metapermission.h"

namespace zor {
namespace {

using base::MetaPermission;
using base::PermissionDefinition;

constexpr PermissionDefinition develop{"DevelopmentUse", 2, 1, 18, u"Can use development features"};
constexpr PermissionDefinition sameKey{"OtherName", 2, 1, 18, u"Another description"};
constexpr PermissionDefinition highest{"Highest", 0xFFFF, 0xFFFF, 0xFFFF, u""};
constexpr PermissionDefinition dot{"DumpToDotView", 10, 1, 1, u"Dump to DOT"};

TEST(Permission, KeyIsGroupNamespaceIndex) {
  // The key holds the group in bits 32 to 47, the namespace in bits 16 to 31 and the index in the
  // low 16 bits: group 1, namespace 2 and index 18 give 0x0000000100020012.
  EXPECT_EQ(MetaPermission(&develop, true).getKey(), 0x0000000100020012u);
  EXPECT_EQ(MetaPermission(&dot, true).getKey(), 0x00000001000A0001u);
  EXPECT_EQ(MetaPermission(&highest, true).getKey(), 0x0000FFFFFFFFFFFFu);
}

TEST(Permission, SameKeyIsTheSamePermissionWhateverNameOrActivity) {
  const MetaPermission active(&develop, true);
  const MetaPermission inactive(&develop, false);
  const MetaPermission renamed(&sameKey, true);
  const MetaPermission other(&dot, true);
  // active and inactive share a key, so == ignores the flag; renamed has the same key as well, so
  // name and description do not count either.
  EXPECT_TRUE(active == inactive);
  EXPECT_TRUE(active == renamed);
  EXPECT_FALSE(active == other);
  // Order of keys: group first, then namespace.
  EXPECT_TRUE(active < other);
  EXPECT_FALSE(other < active);
  EXPECT_FALSE(active < renamed);
  // matches also needs both active.
  EXPECT_TRUE(active.matches(renamed));
  EXPECT_FALSE(active.matches(inactive));
  EXPECT_FALSE(inactive.matches(active));
  EXPECT_FALSE(active.matches(other));
}

TEST(Permission, CloneKeepsRecordAndActivity) {
  MetaPermission original(&develop, true);
  original.setActive(false);
  // clone returns a new object that the caller owns, here taken over by unique_ptr. The clone
  // carries the inactive flag set just before, and changing the copy's flag must not reach the
  // original.
  std::unique_ptr<Permission> copy(original.clone());
  auto* meta = dynamic_cast<MetaPermission*>(copy.get());
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(meta->getDefinition(), &develop);
  EXPECT_FALSE(copy->isActive());
  copy->setActive(true);
  EXPECT_FALSE(original.isActive());
}

TEST(Permission, MetaPermissionAnswersItsRecord) {
  const MetaPermission permission(&develop, true);
  EXPECT_EQ(permission.getName(), u"DevelopmentUse");
  EXPECT_EQ(permission.getNamespace(), 2);
  EXPECT_EQ(permission.getGroup(), 1);
  EXPECT_EQ(permission.getIndex(), 18);
  EXPECT_EQ(permission.getDescription(), u"Can use development features");
}

TEST(Permission, ToString) {
  MetaPermission permission(&develop, true);
  EXPECT_EQ(permission.toString(),
            u"Permission, name = 'DevelopmentUse', isActive = true, group = 1, namespace = zor::base, id = 18, "
            u"description = 'Can use development features'");
  // The namespace number is written as a name: 2 as zor::base, 10 as zor::ui::qt, and a number
  // with no name as unknown.
  EXPECT_EQ(MetaPermission(&dot, false).toString(),
            u"Permission, name = 'DumpToDotView', isActive = false, group = 1, namespace = zor::ui::qt, id = 1, "
            u"description = 'Dump to DOT'");
  EXPECT_EQ(MetaPermission(&highest, true).toString(),
            u"Permission, name = 'Highest', isActive = true, group = 65535, namespace = unknown, id = 65535, "
            u"description = ''");
}

}  // namespace
}  // namespace zor
